#!/usr/bin/env bash
# Builds everything and runs every test. Each test program runs with HOME pointed at a fresh
# temporary folder, on one Xvfb started here when there is no display. The fuzz targets build
# and run beside them (see below).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh

BUILD_DIR="${BANDWRIGHT_BUILD_DIR:-build}"

# One X server for the whole run: every test program opens windows, and starting a server for
# each of them would take longer than the tests. tests/with-test-env.sh still gives each test
# its own fresh HOME.
if [ -z "${DISPLAY:-}" ]; then
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill "$xvfb_pid" 2>/dev/null || true; rm -f "$display_file"' EXIT
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  [ -s "$display_file" ] || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$display_file")"
fi

# The fuzz targets (scripts/fuzz.sh) run beside the main tests at the lowest priority, so they
# take only the CPU those leave idle: most of the main tests wait on windows and sound.
fuzz_log=$(mktemp)
nice -n 19 scripts/fuzz.sh >"$fuzz_log" 2>&1 &
fuzz_pid=$!

status=0
# Two at a time: the real-window tests that record sound, one after another on X servers of their
# own, and beside them the rest (see tests/CMakeLists.txt).
ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 1500 --parallel "$(nproc)" || status=$?

fuzz_status=0
wait "$fuzz_pid" || fuzz_status=$?
echo "== fuzz targets =="
cat "$fuzz_log"
rm -f "$fuzz_log"
[ "$fuzz_status" -eq 0 ] || { echo "The fuzz targets failed" >&2; status=1; }
exit "$status"
