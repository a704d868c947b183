#!/usr/bin/env bash
# Builds the fuzz targets (the "fuzz" preset: clang, AddressSanitizer, UndefinedBehaviorSanitizer)
# into build-fuzz/ (or $BANDWRIGHT_FUZZ_BUILD_DIR), replays every committed input and fuzzes each
# target for 15 s. scripts/test.sh runs it; extra arguments go to ctest (e.g. -R update_reply).
set -euo pipefail
cd "$(dirname "$0")/.."

FUZZ_BUILD_DIR="${BANDWRIGHT_FUZZ_BUILD_DIR:-build-fuzz}"
if [ ! -f "$FUZZ_BUILD_DIR/build.ninja" ]; then
  cmake --preset fuzz -B "$FUZZ_BUILD_DIR" >/dev/null
fi
cmake --build "$FUZZ_BUILD_DIR" --parallel "$(nproc)"
ctest --test-dir "$FUZZ_BUILD_DIR" --output-on-failure --parallel "$(nproc)" --timeout 600 "$@"
