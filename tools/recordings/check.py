#!/usr/bin/python3
"""Checks a folder of rendered recordings against the rules the game relies on.

  format     44.1 kHz, 16-bit, stereo, about eight seconds
  seam       the jump from the last sample to the first is no larger than the loop's
             ordinary sample-to-sample steps (its 99.9th percentile)
  peak       at most -1 dBFS
  loudness   every file within +/-2 dB of the common target
  bands      full mix and drum loops: every octave band 63 Hz-16 kHz within 40 dB of the loudest
  variants   files of one instrument and style differ by microphone: their octave-band
             balance differs by at least 1.5 dB somewhere
  distinct   no two files are identical

Prints one line per failure and exits 1 if there is any.
"""

import argparse
import array
import concurrent.futures
import hashlib
import math
import os
import re
import subprocess
import sys
import wave

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import render  # noqa: E402  (the file table and the loudness target)

PEAK_LIMIT = 32768 * 10 ** (-1 / 20)
LOUDNESS_TOLERANCE_DB = 2.0
BAND_CENTRES = (63, 125, 250, 500, 1000, 2000, 4000, 8000, 16000)
BAND_RANGE_DB = 40.0
VARIANT_MIN_DIFFERENCE_DB = 1.5
SEAM_PERCENTILE = 99.9
K_WEIGHTING = ["highpass", "38", "0.5q", "treble", "4", "1681", "0.71q"]


def read_wav(path):
    """Returns (rate, sample width, channel lists) of a PCM WAV file."""
    with wave.open(path, "rb") as w:
        rate, width, channels, frames = w.getframerate(), w.getsampwidth(), w.getnchannels(), w.getnframes()
        data = w.readframes(frames)
    if width != 2:
        return rate, width, []
    samples = array.array("h")
    samples.frombytes(data)
    if sys.byteorder == "big":
        samples.byteswap()
    return rate, width, [samples[c::channels] for c in range(channels)]


def seam_jump(channel):
    """The jump across the wrap and the limit the loop's own steps allow."""
    steps = sorted(abs(b - a) for a, b in zip(channel, channel[1:]))
    limit = steps[min(len(steps) - 1, int(len(steps) * SEAM_PERCENTILE / 100.0))]
    return abs(channel[0] - channel[-1]), limit


def sox_rms_db(path, effects=()):
    result = subprocess.run(["sox", "-V1", path, "-n"] + list(effects) + ["stats"],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, check=True)
    value = re.search(r"^RMS lev dB\s+(\S+)", result.stderr, re.M).group(1)
    return float(value) if value not in ("-inf", "inf") else -200.0


def loudness(path):
    """K-weighted, channel-summed, ungated loudness in LUFS."""
    return sox_rms_db(path, K_WEIGHTING) + 10 * math.log10(2) - 0.691


def band_levels(path, rate=44100):
    """RMS level in dB of each octave band around the nine question frequencies."""
    levels = []
    for centre in BAND_CENTRES:
        low, high = centre / math.sqrt(2), centre * math.sqrt(2)
        band = "%d-%d" % (low, high) if high < rate / 2 else "%d" % low
        levels.append(sox_rms_db(path, ["sinc", "-a", "80", band]))
    return levels


def variant_groups(names):
    """Groups the microphone variants: same instrument and style, different microphone."""
    mics = sorted((m for m in render.MICS if m not in ("studio",)), key=len, reverse=True)
    groups = {}
    for name in names:
        stem = name[:-4]
        for mic in mics:
            if stem.endswith(mic) and len(stem) > len(mic):
                groups.setdefault(stem[: -len(mic)], []).append(name)
                break
    return {k: sorted(v) for k, v in groups.items() if len(v) > 1}


def needs_bands(name):
    return name.startswith("fullmix") or name.startswith("drums")


def check_file(path, target):
    """All single-file rules; returns (failures, loudness, band levels)."""
    name = os.path.basename(path)
    failures = []
    rate, width, channels = read_wav(path)
    if rate != 44100 or width != 2 or len(channels) != 2:
        return ["%s: format is %d Hz, %d-bit, %d channel(s), not 44100 Hz 16-bit stereo"
                % (name, rate, width * 8, len(channels))], None, None
    seconds = len(channels[0]) / rate
    if not 7.0 <= seconds <= 9.0:
        failures.append("%s: %.2f s long, not about 8 s" % (name, seconds))
    peak = max(max(abs(min(c)), abs(max(c))) for c in channels)
    if peak > PEAK_LIMIT:
        failures.append("%s: peak %.2f dBFS is above -1 dBFS" % (name, 20 * math.log10(peak / 32768)))
    for index, channel in enumerate(channels):
        jump, limit = seam_jump(channel)
        if jump > limit:
            failures.append("%s: channel %d jumps by %d at the loop seam; ordinary steps reach %d"
                            % (name, index + 1, jump, limit))
    level = loudness(path)
    if abs(level - target) > LOUDNESS_TOLERANCE_DB:
        failures.append("%s: loudness %.1f LUFS is not within %.0f dB of %.1f"
                        % (name, level, LOUDNESS_TOLERANCE_DB, target))
    bands = band_levels(path, rate)
    if needs_bands(name):
        loudest = max(bands)
        for centre, value in zip(BAND_CENTRES, bands):
            if value < loudest - BAND_RANGE_DB:
                failures.append("%s: the %d Hz octave is %.1f dB below the loudest band (limit %.0f)"
                                % (name, centre, loudest - value, BAND_RANGE_DB))
    return failures, level, bands


def check_variants(bands_by_name):
    failures = []
    for group, names in sorted(variant_groups(bands_by_name).items()):
        for i, a in enumerate(names):
            for b in names[i + 1:]:
                # Compare the balance, not the level: each file's bands relative to its own mean.
                pa, pb = bands_by_name[a], bands_by_name[b]
                ma, mb = sum(pa) / len(pa), sum(pb) / len(pb)
                largest = max(abs((x - ma) - (y - mb)) for x, y in zip(pa, pb))
                if largest < VARIANT_MIN_DIFFERENCE_DB:
                    failures.append("%s and %s differ by only %.1f dB in any octave band"
                                    % (a, b, largest))
    return failures


def check_folder(folder, names, target, jobs=2, report=None):
    failures = []
    present = [n for n in names if os.path.isfile(os.path.join(folder, n))]
    failures += ["%s: missing" % n for n in names if n not in present]

    digests = {}
    for n in present:
        with open(os.path.join(folder, n), "rb") as f:
            digests.setdefault(hashlib.sha256(f.read()).hexdigest(), []).append(n)
    failures += ["identical files: %s" % ", ".join(v) for v in digests.values() if len(v) > 1]

    bands_by_name = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        results = pool.map(lambda n: (n, check_file(os.path.join(folder, n), target)), present)
        for name, (file_failures, level, bands) in results:
            failures += file_failures
            if bands is not None:
                bands_by_name[name] = bands
                if report is not None:
                    report.write("%-26s %6.1f LUFS  %s\n" % (name, level, " ".join("%6.1f" % b for b in bands)))
    failures += check_variants(bands_by_name)
    return failures


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder")
    parser.add_argument("--target", type=float, default=render.TARGET_LOUDNESS)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--verbose", action="store_true", help="print each file's loudness and bands")
    args = parser.parse_args(argv)
    names = [n for n, _p, _m in render.TABLE]
    failures = check_folder(args.folder, names, args.target, args.jobs, sys.stdout if args.verbose else None)
    for f in failures:
        print("FAIL " + f)
    print("%d file(s) checked, %d failure(s)" % (len(names), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
