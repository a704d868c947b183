#!/usr/bin/env bash
# Runs a test program with HOME pointed at a fresh temporary folder (never the real home),
# and under Xvfb when there is no display.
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
