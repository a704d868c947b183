import subprocess
import sys
import unittest
from pathlib import Path

SCRIPT = Path(__file__).with_name("spacing_only.py")


def report(before, after):
    lines = ["--- a.cpp\t(before formatting)", "+++ a.cpp\t(after formatting)", "@@ -1,3 +1,3 @@"]
    lines += ["-" + l for l in before] + ["+" + l for l in after]
    return "\n".join(lines) + "\n"


def run(text):
    return subprocess.run([sys.executable, "-B", str(SCRIPT)], input=text, capture_output=True, text=True)


class SpacingOnly(unittest.TestCase):
    def test_alignment_and_line_breaks_pass(self):
        cases = [
            (["    case a:   f(); break;"], ["    case a: f(); break;"]),
            (["    x = [this]", "    {", "        go();", "    };"], ["    x = [this] {", "        go();", "    };"]),
            (["    int a;      // one"], ["    int a; // one"]),
        ]
        for before, after in cases:
            with self.subTest(before=before):
                self.assertEqual(run(report(before, after)).returncode, 0)

    def test_token_spacing_fails(self):
        cases = [
            (["    go(1);"], ["    go (1);"]),
            (["    auto f = (float)x;"], ["    auto f = (float) x;"]),
            (["    if(a)"], ["    if (a)"]),
        ]
        for before, after in cases:
            with self.subTest(before=before):
                result = run(report(before, after))
                self.assertEqual(result.returncode, 1)
                self.assertIn("a.cpp", result.stdout)

    def test_empty_report_passes(self):
        self.assertEqual(run("").returncode, 0)


if __name__ == "__main__":
    unittest.main()
