#!/usr/bin/python3
"""Renders Bandwright's looping recordings from free General MIDI banks.

Each phrase is written as MIDI, rendered dry by fluidsynth for three passes, and the
middle pass is cut out: it already carries the notes that ring over from the pass
before, so its end joins its start without a click. The microphone colour and the room
are added by sox to the three-pass render before the cut, so that filters and reverb
tails are in their repeating state at both ends of the loop as well.

Only files that are missing are rendered, unless --force is given. A file is written
under a temporary name and linked into place, so an interrupted run never leaves a
half-written recording that a later run would take for a finished one.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import phrases  # noqa: E402

RATE = 44100
# Four bars of 4/4 at 125 BPM.
LOOP_SAMPLES = RATE * 60 * 16 // phrases.BPM
PASSES = 3
CUT_PASS = 1

# Loudness every file is matched to: K-weighted level of both channels, ungated (the loops
# play without long pauses, so gating would change little). The peak ceiling leaves room for the
# 16-bit rounding below the -1 dBFS limit.
TARGET_LOUDNESS = -22.0
PEAK_CEILING_DB = -1.3

FLUID_R3 = "/usr/share/sounds/sf2/FluidR3_GM.sf2"

# Modelled frequency responses (sox effects). These are approximations of each type's
# published character, not measurements: the dynamics have a presence lift and a rolled-off
# top, the large diaphragms a full low end with a smooth (Gefell) or airy (Soyuz) top, the
# small diaphragm a lean low end and a bright top.
MICS = {
    "sm57": ["highpass", "70", "0.7q", "bass", "-5", "180", "equalizer", "5500", "1.3o", "4.5",
             "equalizer", "2000", "1.5o", "1.5", "treble", "-6", "11000", "0.6s"],
    "md421": ["bass", "-1.5", "120", "equalizer", "250", "1.5o", "1.5", "equalizer", "1100", "1o", "-1.5",
              "equalizer", "4500", "1.5o", "4", "treble", "-4", "13000", "0.6s"],
    "sm7b": ["bass", "1", "140", "equalizer", "3500", "2o", "1.5", "treble", "-6", "7000", "0.5s"],
    "sm7": ["equalizer", "200", "1.5o", "2", "equalizer", "2500", "2o", "1", "treble", "-5", "8000", "0.5s"],
    "soyuz": ["bass", "1.5", "90", "equalizer", "450", "1.5o", "-1.5", "equalizer", "4000", "2o", "2",
              "treble", "4.5", "10000", "0.6s"],
    "gefell": ["bass", "2.5", "120", "equalizer", "750", "1.5o", "-1.5", "equalizer", "2800", "2o", "-1",
               "equalizer", "6000", "1.5o", "1.5", "treble", "-2", "12000", "0.6s"],
    "km184": ["highpass", "45", "0.7q", "bass", "-2.5", "150", "equalizer", "9500", "1.2o", "5",
              "treble", "2", "13000", "0.6s"],
    "di": [],
    "studio": [],
}

# A microphone on a bass hears the amplifier's speaker: a low-mid bump and nothing much above
# a few kilohertz. The DI takes the pickup's full range straight from the instrument.
BASS_CAB = ["equalizer", "110", "1o", "2", "equalizer", "800", "1.2o", "2.5", "lowpass", "-2", "5500", "0.6q"]

# A single microphone is mono; the room around it is what gives the loop its width.
MONO = ["remix", "1v0.5,2v0.5", "1v0.5,2v0.5"]
ROOMS = {
    "close": ["reverb", "12", "60", "25", "70", "0", "-10"],       # dynamics close to the source
    "room": ["reverb", "30", "50", "50", "90", "6", "-8"],         # condensers a little further back
    "studio": ["reverb", "20", "50", "60", "100", "4", "-9"],      # finished stereo mixes
}

TREATMENT = {
    "sm57": (True, "close"), "md421": (True, "close"), "sm7b": (True, "close"), "sm7": (True, "close"),
    "soyuz": (True, "room"), "gefell": (True, "room"), "km184": (True, "room"),
    "di": (True, None), "studio": (False, "studio"),
}

# Every file the plug-in looks for, with the phrase it plays and how it is "recorded".
TABLE = [("fullmix1.wav", "fullmix", "studio"), ("drums1.wav", "drums1", "studio"),
         ("piano1.wav", "piano", "studio"), ("agtr1.wav", "agtr", "studio"),
         ("filenames.wav", "filenames", "studio")]
for _group, _phrase, _mics in (
        ("acgtrarp", "arp", ("md421", "sm57", "sm7b", "soyuz")),
        ("acgtrfpick", "fpick", ("md421", "sm57", "sm7b", "soyuz")),
        ("acgtrstrum", "strum", ("md421", "sm57", "sm7b", "soyuz")),
        ("basspick", "basspick", ("gefell", "di", "km184", "sm57", "sm7b")),
        ("basspluck", "basspluck", ("di", "gefell", "km184", "sm57", "sm7b")),
        ("bassslap", "bassslap", ("di", "gefell", "km184", "sm57", "sm7b")),
        ("cellchords", "cellochords", ("gefell", "km184", "sm57", "sm7b")),
        ("cellolegato", "cellolegato", ("gefell", "km184", "sm57", "sm7b")),
        ("cellostaccato", "cellostaccato", ("gefell", "km184", "sm57", "sm7b")),
        ("drumsbasic", "drumsbasic", ("gefell", "km184", "sm57", "sm7b")),
        ("drumscowbell", "drumscowbell", ("gefell", "km184", "sm57", "sm7b")),
        ("drumscymbal", "drumscymbal", ("gefell", "km184", "sm57", "sm7b")),
        ("drumstoms", "drumstoms", ("gefell", "km184", "sm57", "sm7b")),
        ("varno", "voice", ("gefell", "km184", "sm57", "sm7"))):
    for _mic in _mics:
        TABLE.append((_group + _mic + ".wav", _phrase, _mic))

# K-weighting as in ITU-R BS.1770 (high-pass and high shelf), for the loudness match.
K_WEIGHTING = ["highpass", "38", "0.5q", "treble", "4", "1681", "0.71q"]


def run(cmd):
    result = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError("%s failed:\n%s" % (cmd[0], result.stderr.strip()))
    return result


def sox_stats(path, effects=()):
    """Overall peak and RMS level in dBFS of a file, after optional effects."""
    err = run(["sox", "-V1", path, "-n"] + list(effects) + ["stats"]).stderr
    peak = float(re.search(r"^Pk lev dB\s+(\S+)", err, re.M).group(1))
    rms = float(re.search(r"^RMS lev dB\s+(\S+)", err, re.M).group(1))
    return peak, rms


def loudness(path):
    # The overall RMS averages both channels; BS.1770 sums them, hence +3.01, and -0.691 is its offset.
    return sox_stats(path, K_WEIGHTING)[1] + 3.0103 - 0.691


def render_dry(phrase, work):
    midi = os.path.join(work, phrase + ".mid")
    wav = os.path.join(work, phrase + "-dry.wav")
    # One bar of silence after the last pass lets the final notes finish before the file ends.
    phrases.build(phrase, PASSES).write(midi, PASSES * phrases.PASS + phrases.BAR)
    run(["fluidsynth", "-n", "-i", "-q", "-R", "0", "-C", "0", "-r", str(RATE), "-g", "0.5",
         "-O", "float", "-T", "wav", "-F", wav, FLUID_R3, midi])
    return wav


def partial_name(dest_dir, name):
    # Written beside its final place so that linking it there never crosses file systems.
    return os.path.join(dest_dir, ".%s.%d.partial" % (name, os.getpid()))


def render_file(dry, phrase, name, mic, work, out):
    mono, room = TREATMENT[mic]
    cab = BASS_CAB if phrase.startswith("bass") and mic != "di" else []
    effects = (MONO if mono else []) + cab + MICS[mic] + (ROOMS[room] if room else [])
    cut = ["trim", "%ds" % (CUT_PASS * LOOP_SAMPLES), "%ds" % LOOP_SAMPLES]
    loop = os.path.join(work, name + ".f32.wav")
    run(["sox", "-V1", "-R", dry, "-e", "floating-point", "-b", "32", loop] + effects + cut)

    peak, _ = sox_stats(loop)
    gain = TARGET_LOUDNESS - loudness(loop)
    # A loop too peaky for the target stays under the ceiling instead; the match tolerates it.
    gain = min(gain, PEAK_CEILING_DB - peak)
    run(["sox", "-V1", "-R", loop, "-t", "wav", "-e", "signed-integer", "-b", "16", out, "gain", "%.3f" % gain])
    os.remove(loop)


def install(tmp, dest, force):
    """Moves a finished file into place; without force an existing file always wins."""
    if force:
        os.replace(tmp, dest)
        return True
    try:
        os.link(tmp, dest)  # fails if the name exists, even if it appeared a moment ago
    except FileExistsError:
        return False
    except OSError:
        # A file system without hard links: a plain check, then a rename.
        if os.path.lexists(dest):
            return False
        os.rename(tmp, dest)
        return True
    finally:
        if os.path.exists(tmp):
            os.remove(tmp)
    return True


def render_phrase(phrase, entries, dest, force, work_root):
    work = tempfile.mkdtemp(prefix=phrase + "-", dir=work_root)
    partial = None
    try:
        dry = render_dry(phrase, work)
        done = []
        for name, mic in entries:
            partial = partial_name(dest, name)
            render_file(dry, phrase, name, mic, work, partial)
            if install(partial, os.path.join(dest, name), force):
                done.append(name)
            partial = None
        return done
    finally:
        if partial is not None and os.path.exists(partial):
            os.remove(partial)
        shutil.rmtree(work, ignore_errors=True)


def recordings_subfolder():
    """The recordings folder under the home, from the one file the plug-in is built with."""
    folders = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "folders.txt")
    with open(folders, encoding="utf-8") as f:
        for line in f:
            if line.startswith("recordings="):
                return line[len("recordings="):].strip()
    raise SystemExit("render-recordings: no recordings folder in %s" % folders)


def main(argv):
    home = os.path.expanduser("~")
    default_dest = os.path.join(home, recordings_subfolder())
    parser = argparse.ArgumentParser(description="Render the looping recordings that are missing.")
    parser.add_argument("--dest", default=default_dest, help="folder for the recordings")
    parser.add_argument("--force", action="store_true", help="render every file again, replacing existing ones")
    parser.add_argument("--jobs", type=int, default=max(1, min(os.cpu_count() or 1, 4)))
    parser.add_argument("--list", action="store_true", help="print the file names and exit")
    args = parser.parse_args(argv)

    if args.list:
        for name, _phrase, _mic in TABLE:
            print(name)
        return 0

    for tool in ("fluidsynth", "sox"):
        if shutil.which(tool) is None:
            print("render-recordings: %s is missing (scripts/install-deps.sh installs it)" % tool, file=sys.stderr)
            return 2
    if not os.path.isfile(FLUID_R3):
        print("render-recordings: %s is missing (package fluid-soundfont-gm)" % FLUID_R3, file=sys.stderr)
        return 2

    os.makedirs(args.dest, exist_ok=True)
    todo = {}
    for name, phrase, mic in TABLE:
        if args.force or not os.path.lexists(os.path.join(args.dest, name)):
            todo.setdefault(phrase, []).append((name, mic))
    if not todo:
        print("All %d recordings are present in %s" % (len(TABLE), args.dest))
        return 0

    count = sum(len(v) for v in todo.values())
    print("Rendering %d recording(s) into %s" % (count, args.dest), flush=True)
    # Phrases with the most files first, so the two workers finish close together.
    order = sorted(todo, key=lambda p: (-len(todo[p]), p))
    written = []
    # Leftovers of an interrupted run are never mistaken for recordings, but they take space.
    for leftover in os.listdir(args.dest):
        if leftover.startswith(".") and leftover.endswith(".partial"):
            os.remove(os.path.join(args.dest, leftover))
    with tempfile.TemporaryDirectory(prefix="bandwright-render-") as work_root:
        with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
            futures = {pool.submit(render_phrase, p, todo[p], args.dest, args.force, work_root): p for p in order}
            failed = False
            for future in concurrent.futures.as_completed(futures):
                try:
                    written += future.result()
                except Exception as e:  # report every failing phrase, not just the first
                    failed = True
                    print("render-recordings: %s: %r" % (futures[future], e), file=sys.stderr)
    print("Wrote %d file(s)" % len(written))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
