#!/usr/bin/env bash
# Builds Bandwright, installs the VST3 and LV2 plug-ins into ~/.vst3 and ~/.lv2, installs the
# recordings, and opens the standalone app. Pass --no-launch to stop after installing.
set -euo pipefail
cd "$(dirname "$0")/.."

launch=1
for arg in "$@"; do
  case "$arg" in
    --no-launch) launch=0 ;;
    *) echo "usage: scripts/run.sh [--no-launch]" >&2; exit 2 ;;
  esac
done

scripts/build.sh

BUILD_DIR="${BANDWRIGHT_BUILD_DIR:-build}"
ARTEFACTS="$BUILD_DIR/Bandwright_artefacts/Release"

install_bundle() {
  local from="$1" to_dir="$2"
  mkdir -p "$to_dir"
  local name
  name=$(basename "$from")
  # Replace the bundle as a whole so no stale binary of an older build stays behind.
  rm -rf "$to_dir/$name.new"
  cp -R "$from" "$to_dir/$name.new"
  rm -rf "${to_dir:?}/$name"
  mv "$to_dir/$name.new" "$to_dir/$name"
  echo "Installed $to_dir/$name"
}

install_bundle "$ARTEFACTS/VST3/Bandwright.vst3" "$HOME/.vst3"
install_bundle "$ARTEFACTS/LV2/Bandwright.lv2" "$HOME/.lv2"

if [ -x scripts/render-recordings.sh ]; then
  scripts/render-recordings.sh
fi

if [ "$launch" -eq 1 ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the plug-ins are installed; start $ARTEFACTS/Standalone/Bandwright from a desktop session."
    exit 0
  fi
  exec "$ARTEFACTS/Standalone/Bandwright"
fi
