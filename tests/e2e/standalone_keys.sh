#!/usr/bin/env bash
# One free-play round in the real standalone window played from the keyboard alone, as a new
# user opens the app: no click at all. Enter walks the first-run tour's nine steps; then Q, B, Q
# switch what is heard (white noise, the sound a new user without the recordings gets), the
# arrows dial the band the app's own output boosts, Enter submits and Enter moves on;
# Questions.xml holds the one answer.
#
# Usage: standalone_keys.sh <standalone app> [folder for screenshots]
# Runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).
set -euo pipefail

app="$1"
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/standalone_lib.sh"


# The journey button: a bright pill, dimmed under the tour's dark layer.
journey_button=(653 100 170 40)
lit() { awk -v m="$(brightness "$@")" 'BEGIN { exit !(m > 0.45) }'; }

[ ! -e "$preferences_file" ] || fail "the test HOME is not fresh"
start_app
# A user reads the window before pressing a key; the editor takes the keyboard once the window
# has settled, later on a busy machine.
sleep 2
lit "${journey_button[@]}" && fail "no tour over the game at first open"

# The keyboard from the start: nine Enter presses walk the tour to its end.
for _ in $(seq 9); do key Return; done
shot keys-after-tour
lit "${journey_button[@]}" || fail "nine Enter presses did not walk the tour to its end"

key q
record question 4
key b
record bypass 4
above "$(overall_db bypass)" -40 || fail "no white noise at the output"
key q
record question2 4

band_rises question bypass
echo "band rises under QUESTION (Q key):$report"
awk -v r="$best_rise" 'BEGIN { exit !(r > 7 && r < 13.5) }' || fail "Q did not play the question:$report"
first="$best_freq"
band_rises question2 bypass
[ "$best_freq" = "$first" ] || fail "Q after B played another band:$report"
awk -v r="$best_rise" 'BEGIN { exit !(r > 7 && r < 13.5) }' || fail "Q after B did not play the question:$report"

# The three-frequency set's slider starts at 125 Hz: Right steps up one band.
case "$best_freq" in
    125) steps=0 ;;
    1000) steps=1 ;;
    8000) steps=2 ;;
esac
for _ in $(seq "$steps"); do key Right; done
shot keys-dialled
key Return
shot keys-verdict
sleep 0.8
key Return
shot keys-next-question

questions="$HOME/$BW_DATA_SUBFOLDER/Questions.xml"
wait_for 5 test -s "$questions" || fail "Enter wrote no Questions.xml"
/usr/bin/env python3 "$here/check_question_record.py" "$questions" "$best_freq" || fail "the record does not match the round"
echo "PASS: a round played with Q, B, Q, the arrows and Enter, answered at $best_freq Hz and recorded"
