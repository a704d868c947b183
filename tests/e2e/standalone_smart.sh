#!/usr/bin/env bash
# SMART free play in the real standalone window: with a history in which every band of the
# three-frequency set was heard right twice at 12 dB and twice at 9 dB, a click on SMART makes
# the next question a 6 dB boost (each band's staircase stands there); the app's own output shows
# the smaller rise, the answer is recorded at 6 dB, and the choice is kept in the preferences.
#
# Usage: standalone_smart.sh <standalone app> [folder for screenshots]
# Runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).
set -euo pipefail

app="$1"
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/standalone_lib.sh"


questions="$HOME/$BW_DATA_SUBFOLDER/Questions.xml"
mkdir -p "$(dirname "$questions")"
{
    printf '<?xml version="1.0" encoding="UTF-8"?>\r\n\r\n<Questions>\r\n'
    for f in 125 1000 8000; do
        for g in 12.0 12.0 9.0 9.0; do
            printf '  <Question CorrectFreq="%s" UserFreq="%s" CorrectGain="%s" UserGain="%s" CorrectQ="2" UserQ="2" FreqLevel="0"/>\r\n' \
                "$f" "$f" "$g" "$g"
        done
    done
    printf '</Questions>\r\n'
} >"$questions"

skip_tour
start_app

# The source menu: the second entry of its pop-up is "white noise". The box then names it; until
# it does, the menu may still be up, taking the next click for itself.
source_box=(525 105 90 30)
grab source-before "${source_box[@]}"
click 570 120 0.8
xdotool key --clearmodifiers Down Down Return
source_named() { grab source-after "${source_box[@]}"; [ "$(pixels_changed source-before source-after)" -gt 0 ]; }
wait_for 10 source_named || fail "the source menu chose nothing"
sleep 0.5

# SMART sits under the settings bar's title (the bar starts at 10, 90; the switch at 20, 50).
click 68 149 0.8
shot smart-on
wait_for 5 grep -q 'name="smartpractice" val="1"' "$preferences_file" || fail "SMART was not stored in the preferences"

key q
record question 4
key b
record bypass 4
above "$(overall_db bypass)" -40 || fail "no white noise at the output"

band_rises question bypass
echo "band rises under QUESTION with SMART:$report"
# A 6 dB peak: clearly there, and clearly below what the 12 dB of the gain setting gives (7 … 13.5).
awk -v r="$best_rise" 'BEGIN { exit !(r > 2.5 && r < 7) }' || fail "the question was not a 6 dB boost:$report"

case "$best_freq" in
    125) steps=0 ;;
    1000) steps=1 ;;
    8000) steps=2 ;;
esac
for _ in $(seq "$steps"); do key Right; done
key Return
shot smart-verdict
sleep 0.8
key Return

cat >"$work/check_last.py" <<'PY'
import sys, xml.etree.ElementTree as ET
path, freq = sys.argv[1], sys.argv[2]
records = ET.parse(path).getroot().findall("Question")
last = records[-1].attrib
sys.exit(0 if len(records) == 13 and last["CorrectFreq"] == freq and last["CorrectGain"] == "6.0" and last["UserGain"] == "6.0" else 1)
PY
wait_for 5 python3 "$work/check_last.py" "$questions" "$best_freq" || fail "the answer was not recorded at 6 dB"
echo "PASS: SMART asked $best_freq Hz at 6 dB (rise $best_rise dB), recorded it, and kept the choice"
