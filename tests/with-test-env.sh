#!/usr/bin/env bash
# Runs a test program with HOME pointed at a fresh temporary folder (never the real home),
# and under an Xvfb of its own when there is no display (scripts/test.sh starts one X server
# for the whole run, so each test does not pay for its own).
set -euo pipefail
tmp_home=$(mktemp -d "${TMPDIR:-/tmp}/bandwright-test-home.XXXXXX")
trap 'rm -rf "$tmp_home"' EXIT
export HOME="$tmp_home"
export XDG_CONFIG_HOME="$tmp_home/.config"
export XDG_DATA_HOME="$tmp_home/.local/share"
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
else
  "$@"
fi
