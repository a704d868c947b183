#!/usr/bin/env bash
# scripts/run.sh as a user runs it, under the test's own HOME: --no-launch installs the plug-ins,
# a desktop entry that desktop-file-validate accepts and the icon it names; a second run replaces
# them; --uninstall removes exactly what was installed and leaves the progress files and the
# recordings alone.
#
# Usage: run_install.sh <build folder> <rendered recordings folder>
# Runs under tests/with-test-env.sh (fresh HOME).
set -euo pipefail

build="$(cd "$1" && pwd)"
rendered="$(cd "$2" && pwd)"
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
source "$root/scripts/folders.sh"

fail() { echo "FAIL: $*" >&2; exit 1; }

data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
entry="$data_home/applications/bandwright.desktop"
icon="$data_home/icons/hicolor/256x256/apps/bandwright.png"
installed=("$HOME/.vst3/Bandwright.vst3" "$HOME/.lv2/Bandwright.lv2" "$entry" "$icon")

# The user's own files: the recordings (linked from the rendered set, so nothing is rendered
# here), progress files and preferences.
recordings="$HOME/$BW_RECORDINGS_SUBFOLDER"
mkdir -p "$recordings" "$HOME/$BW_DATA_SUBFOLDER" "$HOME/.config/Bandwright"
ln -s "$rendered"/*.wav "$recordings/"
echo '<Questions/>' >"$HOME/$BW_DATA_SUBFOLDER/Questions.xml"
echo '<Levels/>' >"$HOME/$BW_DATA_SUBFOLDER/Levels.xml"
echo 'log' >"$HOME/$BW_DATA_SUBFOLDER/BWRDebugLog.txt"
echo '<PROPERTIES/>' >"$HOME/.config/Bandwright/Bandwright.settings"
users_files() { find "$HOME/$BW_DATA_SUBFOLDER" "$HOME/.config/Bandwright" "$recordings" -print0 | sort -z | xargs -0 ls -ld --time-style=+%s.%N; }
before="$(users_files)"

export BANDWRIGHT_BUILD_DIR="$build"
for pass in 1 2; do
    "$root/scripts/run.sh" --no-launch >"$HOME/run-$pass.log" 2>&1 || { cat "$HOME/run-$pass.log"; fail "run.sh --no-launch failed (pass $pass)"; }
    for path in "${installed[@]}"; do
        [ -e "$path" ] || fail "run.sh did not install $path (pass $pass)"
        [ ! -e "$path.new" ] || fail "run.sh left $path.new behind (pass $pass)"
    done
done

# The entry: valid, starting this build's app, naming the icon that was installed.
report="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate: $report"
[ -z "$report" ] || fail "desktop-file-validate complains: $report"
echo "desktop-file-validate: no complaint"
grep -qx 'Exec="'"$build"'/Bandwright_artefacts/Release/Standalone/Bandwright" %f' "$entry" || fail "Exec does not start the built app: $(grep ^Exec "$entry")"
grep -qx 'Icon=bandwright' "$entry" || fail "the entry names another icon"
grep -qx 'StartupWMClass=Bandwright' "$entry" || fail "the entry does not name the window's class"
cmp -s "$icon" "$root/resources/images/app_icon.png" || fail "the installed icon is not the rendered app icon"

"$root/scripts/run.sh" --uninstall || fail "run.sh --uninstall failed"
for path in "${installed[@]}"; do
    [ ! -e "$path" ] || fail "--uninstall left $path"
done
[ "$(users_files)" = "$before" ] || fail "--uninstall touched the user's files: $(diff <(echo "$before") <(users_files))"
echo "PASS: installed twice, the entry validates, --uninstall removed exactly what run.sh installed"
