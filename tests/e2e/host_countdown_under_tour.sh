#!/usr/bin/env bash
# The session countdown stands still under the first-run tour, in the plug-in's real window in a
# host: a new user walks the tour with Enter (leaving "skip next time" unticked), starts journey
# level 1, closes the plug-in's window during the level and opens it again. The reopened editor
# ends the level and shows the tour again: its "MM:SS" dial must not move until the tour ends,
# and must move once it has.
#
# Usage: host_countdown_under_tour.sh <plug-in host> <VST3 bundle> [folder for screenshots]
# Runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).
set -euo pipefail

host="$1"
plugin="$2"
shots="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/standalone_lib.sh"

# The journey button: a bright pill, dimmed under the tour's dark layer.
journey_button=(653 100 170 40)
lit() { awk -v m="$(brightness "$@")" 'BEGIN { exit !(m > 0.45) }'; }
# The countdown's "MM:SS" within its dial.
dial=(678 255 120 70)

[ ! -e "$preferences_file" ] || fail "the test HOME is not fresh"

# The host reads "open" and "close" (the DAW's plug-in window) from a pipe the test keeps open.
mkfifo "$work/commands"
"$host" --show-editor --format VST3 --plugin "$plugin" <"$work/commands" >>"$work/host.log" 2>&1 &
app_pid=$!
exec 3>"$work/commands"
host_command() { echo "$1" >&3; }

open_window()
{
    wait_for 30 find_window || fail "the plug-in's window did not appear"
    locate_editor
    # A user reads the window before pressing a key.
    sleep 2
}

open_window
lit "${journey_button[@]}" && fail "no tour over the game at first open"
for _ in $(seq 9); do key Return; done
lit "${journey_button[@]}" || fail "nine Enter presses did not walk the tour to its end"

# Journey level 1: the journey button, the level's picture, the introduction's START LEVEL.
click 738 120 1.0
click 140 400 1.0
click 704 499 1.0
shot host-level-running

# The DAW's plug-in window closed during the level, then opened again.
host_command close
wait_for 10 grep -q '^closed' "$work/host.log" || fail "the host did not close the editor"
window=""
sleep 1
host_command open
opened_again() { [ "$(grep -c '^opened' "$work/host.log")" -ge 2 ]; }
wait_for 10 opened_again || fail "the host did not open the editor again"
open_window
lit "${journey_button[@]}" && fail "the reopened editor shows no tour"

# Seven Enter presses reach the step that shows the countdown's dial uncovered.
for _ in $(seq 7); do key Return; done
shot host-tour-daily-training
grab held-before "${dial[@]}"
sleep 2.5
grab held-after "${dial[@]}"
[ "$(pixels_changed held-before held-after)" -eq 0 ] || fail "the countdown ran under the tour"

# The tour's last two steps: the countdown starts.
key Return
key Return
lit "${journey_button[@]}" || fail "the tour did not end"
grab running-before "${dial[@]}"
sleep 2.5
grab running-after "${dial[@]}"
shot host-countdown-running
[ "$(pixels_changed running-before running-after)" -gt 0 ] || fail "the countdown did not start after the tour"

host_command quit
wait "$app_pid" || fail "the host did not quit cleanly"
app_pid=""
echo "PASS: the countdown stood still under the tour and ran after it"
