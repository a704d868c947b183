#!/usr/bin/env python3
"""Keeps the hunks of a clang-format-diff report whose tokens or spacing between tokens differ.

clang-format 14 cannot express parts of the house style (Allman braces on multi-line lambdas
with short lambdas kept on one line, hand-aligned tables, cases and trailing comments), so line
breaks and runs of spaces are left to review: each side of a hunk is compared with every run of
whitespace, line breaks included, read as one space. What remains (a missing space before a
parenthesis, a cast without its space, a brace in the wrong place on its line) is reported.
Reads the report on stdin, prints the hunks that remain, exits 1 when there are any.
"""
import re
import sys


def normalise(lines):
    return re.sub(r"\s+", " ", " ".join(lines)).strip()


def main():
    kept = []
    header = None
    hunk = []

    def flush():
        if not hunk:
            return
        before = [l[1:] for l in hunk if l.startswith("-") or l.startswith(" ")]
        after = [l[1:] for l in hunk if l.startswith("+") or l.startswith(" ")]
        if normalise(before) != normalise(after):
            kept.extend(header_lines())
            kept.extend(hunk_lines)

    file_header = []
    hunk_lines = []

    def header_lines():
        lines = list(file_header)
        file_header.clear()
        return lines

    for line in sys.stdin.read().splitlines():
        if line.startswith("--- ") or line.startswith("+++ "):
            flush()
            hunk, hunk_lines = [], []
            if line.startswith("--- "):
                file_header[:] = [line]
            else:
                file_header.append(line)
        elif line.startswith("@@"):
            flush()
            hunk, hunk_lines = [], [line]
        else:
            hunk.append(line)
            hunk_lines.append(line)
    flush()

    if kept:
        print("\n".join(kept))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
