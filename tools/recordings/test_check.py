"""The checker must catch each fault it exists for: small synthetic loops, one fault each."""

import math
import os
import random
import sys
import tempfile
import unittest
import wave

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import check  # noqa: E402

RATE = 44100
FRAMES = 8 * RATE


def write_wav(path, left, right=None, rate=RATE):
    right = left if right is None else right
    data = bytearray()
    for a, b in zip(left, right):
        data += int(a).to_bytes(2, "little", signed=True) + int(b).to_bytes(2, "little", signed=True)
    with wave.open(path, "wb") as w:
        w.setnchannels(2)
        w.setsampwidth(2)
        w.setframerate(rate)
        w.writeframes(bytes(data))


def sine(cycles, amplitude, frames=FRAMES):
    return [round(amplitude * math.sin(2 * math.pi * cycles * i / frames)) for i in range(frames)]


def noise(amplitude, seed=1, frames=FRAMES):
    rng = random.Random(seed)
    return [round(amplitude * (2 * rng.random() - 1)) for _ in range(frames)]


class CheckerCatchesFaults(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

    def path(self, name):
        return os.path.join(self.tmp.name, name)

    def failures(self, name, samples, target=None):
        write_wav(self.path(name), samples)
        if target is None:
            target = check.loudness(self.path(name))
        return check.check_file(self.path(name), target)[0]

    def test_seam(self):
        # 8000 whole cycles wrap smoothly; a quarter cycle more ends on a crest and jumps to zero.
        self.assertEqual(self.failures("piano1.wav", sine(8000, 8000)), [])
        broken = self.failures("piano1.wav", sine(8000.25, 8000))
        self.assertTrue(any("seam" in f for f in broken), broken)

    def test_peak_format_and_length(self):
        hot = self.failures("piano1.wav", sine(8000, 32767))
        self.assertTrue(any("peak" in f for f in hot), hot)
        short = self.failures("piano1.wav", sine(2000, 8000, frames=2 * RATE))
        self.assertTrue(any("long" in f for f in short), short)
        write_wav(self.path("agtr1.wav"), sine(8000, 8000), rate=48000)
        self.assertTrue(any("format" in f for f in check.check_file(self.path("agtr1.wav"), -20)[0]))

    def test_loudness_tolerance(self):
        write_wav(self.path("piano1.wav"), sine(8000, 8000))
        level = check.loudness(self.path("piano1.wav"))
        self.assertEqual(check.check_file(self.path("piano1.wav"), level + 1.9)[0], [])
        off = check.check_file(self.path("piano1.wav"), level + 2.5)[0]
        self.assertTrue(any("loudness" in f for f in off), off)

    def test_band_rule_applies_to_mixes_and_drums_only(self):
        self.assertEqual(self.failures("drums1.wav", noise(8000)), [])
        narrow = self.failures("drums1.wav", sine(8000, 8000))
        self.assertTrue(any("octave" in f for f in narrow), narrow)
        self.assertEqual(self.failures("piano1.wav", sine(8000, 8000)), [])

    def test_microphone_variants_must_differ_and_files_be_distinct(self):
        flat = [0.0] * 9
        tilted = [0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 2.0, 3.0]
        same = check.check_variants({"drumsbasicsm57.wav": flat, "drumsbasicsm7b.wav": [x + 6 for x in flat]})
        self.assertEqual(len(same), 1, same)
        self.assertEqual(check.check_variants({"drumsbasicsm57.wav": flat, "drumsbasicsm7b.wav": tilted}), [])
        # Groups form by instrument and style, never across them.
        self.assertEqual(check.variant_groups(["basspickdi.wav", "basspicksm57.wav", "bassslapdi.wav", "piano1.wav"]),
                         {"basspick": ["basspickdi.wav", "basspicksm57.wav"]})

        for name in ("piano1.wav", "agtr1.wav"):
            write_wav(self.path(name), sine(8000, 8000))
        found = check.check_folder(self.tmp.name, ["piano1.wav", "agtr1.wav", "drums1.wav"],
                                   check.loudness(self.path("piano1.wav")))
        self.assertIn("drums1.wav: missing", found)
        self.assertTrue(any(f.startswith("identical files") for f in found), found)


if __name__ == "__main__":
    unittest.main()
