#!/usr/bin/env bash
# Builds Bandwright, installs the VST3 and LV2 plug-ins into ~/.vst3 and ~/.lv2, the recordings,
# and a desktop menu entry with its icon, then opens the standalone app.
#
#   scripts/run.sh               install everything and open the app
#   scripts/run.sh --no-launch   install everything, don't open the app
#   scripts/run.sh --uninstall   remove the plug-ins, the menu entry and the icon; your progress
#                                files and the recordings stay
set -euo pipefail
cd "$(dirname "$0")/.."

mode=launch
for arg in "$@"; do
  case "$arg" in
    --no-launch) mode=install ;;
    --uninstall) mode=uninstall ;;
    *) echo "usage: scripts/run.sh [--no-launch | --uninstall]" >&2; exit 2 ;;
  esac
done

BUILD_DIR="${BANDWRIGHT_BUILD_DIR:-build}"
ARTEFACTS="$BUILD_DIR/Bandwright_artefacts/Release"

# Everything this script installs, and nothing else, is what --uninstall removes.
DATA_HOME="${XDG_DATA_HOME:-$HOME/.local/share}"
VST3_BUNDLE="$HOME/.vst3/Bandwright.vst3"
LV2_BUNDLE="$HOME/.lv2/Bandwright.lv2"
DESKTOP_ENTRY="$DATA_HOME/applications/bandwright.desktop"
ICON="$DATA_HOME/icons/hicolor/256x256/apps/bandwright.png"

if [ "$mode" = uninstall ]; then
  for path in "$VST3_BUNDLE" "$LV2_BUNDLE" "$DESKTOP_ENTRY" "$ICON"; do
    for leftover in "$path" "$path.new"; do
      if [ -e "$leftover" ] || [ -L "$leftover" ]; then
        rm -rf "$leftover"
        echo "Removed $leftover"
      fi
    done
  done
  echo "Your progress and the recordings were left in place."
  exit 0
fi

scripts/build.sh

# Replaces a file or folder as a whole, so no stale part of an older install stays behind.
install_replacing() {
  local from="$1" to="$2"
  mkdir -p "$(dirname "$to")"
  rm -rf "$to.new"
  cp -R "$from" "$to.new"
  rm -rf "$to"
  mv "$to.new" "$to"
  echo "Installed $to"
}

install_replacing "$ARTEFACTS/VST3/Bandwright.vst3" "$VST3_BUNDLE"
install_replacing "$ARTEFACTS/LV2/Bandwright.lv2" "$LV2_BUNDLE"

if [ -x scripts/render-recordings.sh ]; then
  scripts/render-recordings.sh
fi

# The desktop entry starts the app from this build, with the file a file manager opens with it
# (%f). Exec quotes the path (its rules escape
# " ` $ and \ inside quotes, and % everywhere); a desktop file's string values escape \ again.
app="$(cd "$ARTEFACTS/Standalone" && pwd)/Bandwright"
exec_arg="$app"
for c in '\' '"' '`' '$'; do exec_arg="${exec_arg//"$c"/\\$c}"; done
exec_arg="${exec_arg//%/%%}"
exec_arg="${exec_arg//\\/\\\\}"
entry="$(mktemp)"
trap 'rm -f "$entry"' EXIT
cat >"$entry" <<ENTRY
[Desktop Entry]
Type=Application
Version=1.4
Name=Bandwright
GenericName=EQ Ear Trainer
Comment=Learn to hear which frequency an equaliser boosts or cuts
Exec="$exec_arg" %f
TryExec=${app//\\/\\\\}
Icon=bandwright
Terminal=false
Categories=AudioVideo;Audio;Music;
MimeType=audio/wav;audio/x-wav;audio/vnd.wave;audio/aiff;audio/x-aiff;audio/flac;audio/x-flac;audio/ogg;audio/x-vorbis+ogg;audio/vorbis;audio/mpeg;audio/mp3;
Keywords=EQ;equaliser;equalizer;ear training;mixing;frequency;
StartupWMClass=Bandwright
ENTRY
install_replacing resources/images/app_icon.png "$ICON"
install_replacing "$entry" "$DESKTOP_ENTRY"
chmod 644 "$DESKTOP_ENTRY"
rm -f "$entry" # exec below skips the EXIT trap

if [ "$mode" = launch ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: everything is installed; start Bandwright from the desktop's menu or run $app."
    exit 0
  fi
  exec "$app"
fi
