#!/usr/bin/env bash
# The first-run tour in the real standalone window: a new user sees it over a still countdown,
# presses NEXT nine times with "skip tutorial next time" ticked, and the reopened app has no tour
# and a running countdown.
#
# Usage: standalone_tour.sh <standalone app> [folder for screenshots]
# Runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).
set -euo pipefail

app="$1"
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/standalone_lib.sh"

# Places in editor pixels: the journey button (a bright pill, mean brightness about 0.67; about
# 0.16 under the dark layer) and the countdown's digits.
journey_button=(653 100 170 40)
countdown=(678 263 80 40)

lit() { awk -v m="$(brightness "$@")" 'BEGIN { exit !(m > 0.45) }'; }
dimmed() { awk -v m="$(brightness "$@")" 'BEGIN { exit !(m < 0.3) }'; }

countdown_moves()
{
    grab countdown-a "${countdown[@]}"
    sleep 1.3
    grab countdown-b "${countdown[@]}"
    [ "$(pixels_changed countdown-a countdown-b)" -gt 0 ]
}

# NEXT sits at the lower right of each step's text box: its centre, step by step.
next_x=(676 895 495 676 676 895 676 395 676)
next_y=(496 555 355 496 496 555 496 555 496)

[ ! -e "$preferences_file" ] || fail "the test HOME is not fresh"
start_jack
start_app
sleep 0.5
shot tour-step-0

dimmed "${journey_button[@]}" || fail "the tour does not cover the game (journey button at $(brightness "${journey_button[@]}"))"
countdown_moves && fail "the countdown runs behind the tour"

for step in 0 1 2 3 4 5 6 7 8; do
    if [ "$step" -eq 3 ]; then
        lit "${journey_button[@]}" || fail "step 3 does not uncover the journey button"
    fi
    if [ "$step" -eq 8 ]; then
        click 400 481 0.5 # "skip tutorial next time"
        shot tour-step-8-ticked
    fi
    click "${next_x[$step]}" "${next_y[$step]}" 0.6
    if [ "$step" -lt 8 ]; then shot "tour-step-$(( step + 1 ))"; fi
done

shot after-tour
lit "${journey_button[@]}" || fail "the tour did not close after nine presses"
countdown_moves || fail "the countdown did not start when the tour closed"
grep -q '<VALUE name="tutorialskip" val="1"/>' "$preferences_file" \
    || fail "the choice was not saved: $(cat "$preferences_file" 2>/dev/null)"

stop_app
start_app
sleep 0.5
shot reopened
lit "${journey_button[@]}" || fail "the reopened app shows the tour again"
countdown_moves || fail "the countdown does not run in the reopened app"
echo "PASS: tour shown, walked in nine steps with the toggle ticked, and skipped on reopening"
