#!/usr/bin/env bash
# One free-play round in the real standalone window, as a new user plays it: choose white noise,
# listen to BYPASS and QUESTION, find the boosted band in the app's own output, dial that band,
# submit, and find the answer recorded in Questions.xml.
#
# Usage: standalone_round.sh <standalone app> [folder for screenshots]
# Runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).
set -euo pipefail

app="$1"
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/standalone_lib.sh"

# A returning user: the round starts without the first-run tour.
skip_tour
start_app

shot fresh

# The source menu opens on what plays, ticked and highlighted: white noise for a new user without
# the recordings. Return keeps it.
click 570 120 0.8
shot source-menu-open
xdotool key --clearmodifiers Return
sleep 0.8

# BYPASS, then QUESTION: two recordings of the same noise, once flat and once through the question.
click 325 225 0.6
record bypass 4
level=$(overall_db bypass)
above "$level" -40 || fail "no white noise at the output (level $level dB)"

click 325 275 0.6
shot question
record question 4

band_rises question bypass
echo "band rises under QUESTION:$report"

# The default game asks a 12 dB boost: the question's band rises by roughly that (the band is
# wider than the filter's peak, so a little less), and the other bands stay where they were.
awk -v r="$best_rise" 'BEGIN { exit !(r > 7 && r < 13.5) }' || fail "no band rose by about 12 dB:$report"
for f in 125 1000 8000; do
    [ "$f" = "$best_freq" ] && continue
    awk -v r="${rises[$f]}" 'BEGIN { exit !(r > -4 && r < 4) }' || fail "the $f Hz band moved by ${rises[$f]} dB as well"
done

# Dial the heard band on the frequency slider and submit.
click "$(slider_x_for "$best_freq")" 522 0.5
shot dialled
click 440 592 0.3
shot verdict
sleep 0.8
shot next-question

questions="$HOME/$BW_DATA_SUBFOLDER/Questions.xml"
wait_for 5 test -s "$questions" || fail "no Questions.xml under the test HOME"
cat "$questions"
/usr/bin/env python3 "$here/check_question_record.py" "$questions" "$best_freq" || fail "the record does not match the round"
echo "PASS: question at $best_freq Hz heard (+$best_rise dB), answered and recorded"
