#!/usr/bin/env bash
# Checks the C++ lines changed on this branch against .clang-format: only the changed lines,
# so older code is reformatted when it is next touched, not all at once. Tokens and the spaces
# between them must match; line breaks and alignment are left to review (spacing_only.py).
#
# The base is where this branch left origin/main (or main); on main itself, or in a clone
# without either, the previous commit. A clone too shallow for any base, or a tree that is not
# a git checkout, has nothing to compare and passes with a note.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cd "${1:-$here/../..}"

formatter=$(command -v clang-format-diff-14 || command -v clang-format-diff || true)
if [ -z "$formatter" ]; then
  echo "clang-format-diff is missing (Debian package clang-format-14): run scripts/install-deps.sh" >&2
  exit 1
fi

if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  echo "not a git checkout: nothing to compare"
  exit 0
fi

base=""
for ref in origin/main main; do
  if git rev-parse --verify -q "$ref^{commit}" >/dev/null; then
    candidate=$(git merge-base HEAD "$ref" 2>/dev/null || true)
    if [ -n "$candidate" ] && [ "$candidate" != "$(git rev-parse HEAD)" ]; then
      base=$candidate
      break
    fi
  fi
done
if [ -z "$base" ] && git rev-parse --verify -q "HEAD~1^{commit}" >/dev/null; then
  base=$(git rev-parse HEAD~1)
fi
if [ -z "$base" ]; then
  echo "no base commit in this clone: nothing to compare"
  exit 0
fi

echo "checking C++ lines changed since $(git rev-parse --short "$base")"
# The working tree against the base: committed and uncommitted changes alike.
changes=$(git diff -U0 --no-color "$base" -- '*.cpp' '*.h')
if [ -z "$changes" ]; then
  echo "no C++ changes"
  exit 0
fi

report=$(printf '%s\n' "$changes" | "$formatter" -p1 -style=file || true)
# Line breaks and alignment are left to review (see spacing_only.py); tokens and their spacing are not.
if ! printf '%s\n' "$report" | /usr/bin/python3 -B "$here/spacing_only.py"; then
  echo "these changed lines differ from .clang-format (apply with: git diff -U0 $base | clang-format-diff-14 -p1 -i)" >&2
  exit 1
fi
echo "changed lines follow .clang-format"
