#!/usr/bin/env bash
# In the real standalone window: QUESTION, then RESPONSE, then the right arrow held for a second.
# While the response is edited, the question's band carries no more than the response's own: the
# same edits made after BYPASS instead of QUESTION give "the response's own", and the question's
# band must not stand out above it. White noise, the 25-band set, the keyboard only after that.
#
# Usage: standalone_response_edit.sh <standalone app> [folder for screenshots]
# Runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).
set -euo pipefail

app="$1"
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/standalone_lib.sh"

bands=(63 80 100 125 160 200 250 315 400 500 630 800 1000 1250 1600 2000 2500 3150 4000 5000 6300 8000 10000 12500 16000)

skip_tour
start_app

# White noise (the source menu opens on what plays: white noise for a new user without the
# recordings, ticked and highlighted; Return keeps it), then the 25-band set (the frequency menu's third).
click 570 120 0.8
xdotool key --clearmodifiers Return
sleep 0.8
click 250 120 0.8
xdotool key --clearmodifiers Down Down Down Return
sleep 0.8

# The question's band: the one QUESTION raises most above BYPASS.
key q
record question 3
key b
record bypass 3
question_band=""
best_rise=-100
for f in "${bands[@]}"; do
    rise=$(awk -v q="$(band_db question "$f")" -v b="$(band_db bypass "$f")" 'BEGIN { printf "%.2f", q - b }')
    if awk -v r="$rise" -v best="$best_rise" 'BEGIN { exit !(r > best) }'; then
        best_rise="$rise"; question_band="$f"
    fi
done
awk -v r="$best_rise" 'BEGIN { exit !(r > 7) }' || fail "QUESTION raised no band (best $question_band Hz: $best_rise dB)"
echo "the question: $question_band Hz, +$best_rise dB"

# RESPONSE, then at once the right arrow held (a key press every 30 ms for a second); the
# recording starts as RESPONSE is pressed and runs a second past the last edit.
held_right()
{
    record "$1" 2 &
    local recorder=$!
    xdotool key --clearmodifiers r
    xdotool key --clearmodifiers --repeat 33 --repeat-delay 30 Right
    wait "$recorder"
    sleep 0.5
}

key q
sleep 0.5
held_right after_question
shot response-edit-held

# The same edits from BYPASS: the response back to its first band first (no sound follows the
# slider outside RESPONSE).
key b
xdotool key --clearmodifiers --repeat 30 --repeat-delay 20 Left
sleep 1
held_right after_bypass

above "$(overall_db after_question)" -40 || fail "no sound while the response was edited"
edited=$(band_db after_question "$question_band")
own=$(band_db after_bypass "$question_band")
echo "the question's band while the response is edited: $edited dB after QUESTION, $own dB after BYPASS"
# The question's own fade-out (0.1 s from +12 dB) is in the first take only: about 2 dB here.
awk -v a="$edited" -v b="$own" 'BEGIN { exit !(a < b + 4) }' \
    || fail "the question's band stood out while the response was edited ($edited dB against $own dB)"
echo "PASS: the question's curve stayed away while the response was edited"
