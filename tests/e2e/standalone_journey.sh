#!/usr/bin/env bash
# The first journey level in the real standalone window: JOURNEY, drags across the map that
# start no level, level 1 (white noise, 12 dB boosts at three frequencies), START LEVEL, ten
# questions answered by measuring which band the app's own output boosts, the PASS report, OK;
# then Levels.xml holds the pass and the map shows level 2 open.
#
# Usage: standalone_journey.sh <standalone app> [folder for screenshots]
# Runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).
set -euo pipefail

app="$1"
shots="${2:-}"
source "$(cd "$(dirname "$0")" && pwd)/standalone_lib.sh"

# A returning user: no first-run tour over the game.
skip_tour

levels="$HOME/$BW_DATA_SUBFOLDER/Levels.xml"
map_shots="$work/map"

start_app
wait_for 10 test -s "$levels" || fail "no Levels.xml after start-up"

# Pink pixels (the padlock picture's ring) in the picture of the map's second level.
lock_pixels()
{
    convert "$1" -crop 130x133+276+340 +repage -fuzz 12% -fill black +opaque '#ff6fa8' -fill white -opaque '#ff6fa8' \
        -format '%[fx:round(mean*w*h)]' info:
}

journey_button() { click 738 120 1.0; }
start_or_ok_button() { click 704 499 1.0; }

journey_button
shot journey-fresh "$map_shots"
shot journey-fresh
[ "$(lock_pixels "$map_shots/journey-fresh.png")" -gt 100 ] || fail "level 2 is not shown locked on a fresh map"

# Pressed down over a point, moved to another, let go there (editor pixels; no --sync, as in click).
drag()
{
    xdotool mousemove $(( ox + $1 )) $(( oy + $2 ))
    sleep 0.2
    xdotool mousedown 1
    sleep 0.2
    local step
    for step in 1 2 3 4 5; do
        xdotool mousemove $(( ox + $1 + ($3 - $1) * step / 5 )) $(( oy + $2 + ($4 - $2) * step / 5 ))
        sleep 0.1
    done
    xdotool mouseup 1
    sleep 1.0
}

# The map's "< BACK" pill: bright while the map shows; gone (the dimmed game) once a level's
# introduction has opened.
map_shown() { awk -v m="$(brightness 110 135 140 25)" 'BEGIN { exit !(m > 0.45) }'; }

# Scrolling the map is never a click: an 85-px drag starting and ending on level 1's button (the
# map moves with the pointer), and the drag back, open no introduction.
map_shown || fail "the journey map is not shown"
drag 160 400 75 400
drag 75 400 160 400
shot journey-after-drag
map_shown || fail "a drag across level 1 started it (its introduction opened)"

# Level 1's button (its picture), then the introduction's START LEVEL.
click 140 400 1.0
shot level-introduction
start_or_ok_button
shot level-running

# Each question: QUESTION, record, find the band that rose, dial it, submit, next question.
# One flat recording serves all ten: the noise and its level do not change between questions.
click 325 225 0.6
record bypass 4
level=$(overall_db bypass)
above "$level" -40 || fail "no white noise at the output (level $level dB)"

for q in $(seq 1 10); do
    click 325 275 0.6
    record "question$q" 2
    band_rises "question$q" bypass
    echo "question $q:$report"
    awk -v r="$best_rise" 'BEGIN { exit !(r > 7 && r < 13.5) }' || fail "question $q: no band rose by about 12 dB:$report"
    click "$(slider_x_for "$best_freq")" 522 0.5
    click 440 592 0.6
    [ "$q" -eq 1 ] && shot level-verdict
    click 440 592 1.0
done

shot level-report
start_or_ok_button
shot after-level

cat "$levels" | head -c 2000; echo
/usr/bin/env python3 - "$levels" <<'PY' || fail "Levels.xml does not hold the pass"
import sys
import xml.etree.ElementTree as ET
levels = {int(e.get("LevelNumber")): e for e in ET.parse(sys.argv[1]).getroot()}
first, second, third = levels[0], levels[1], levels[2]
problems = []
if first.get("IsCompleted") != "1": problems.append("level 1 not completed")
if first.get("BestScore") != "100": problems.append("level 1 best score %s" % first.get("BestScore"))
if second.get("IsUnlocked") != "1": problems.append("level 2 still locked")
if third.get("IsUnlocked") != "0": problems.append("level 3 unlocked")
if second.get("IsCompleted") != "0": problems.append("level 2 completed")
if problems:
    print("; ".join(problems)); sys.exit(1)
PY

# The map again: "LEVEL 2" in the header (the label differs from the fresh map's) and level 2 open.
journey_button
shot journey-after-pass "$map_shots"
shot journey-after-pass
[ "$(lock_pixels "$map_shots/journey-after-pass.png")" -lt 20 ] || fail "level 2 still shows the padlock"
changed=$(compare -metric AE -extract 190x35+420+130 "$map_shots/journey-fresh.png" "$map_shots/journey-after-pass.png" null: 2>&1 || true)
[ "${changed%% *}" -gt 20 ] 2>/dev/null || fail "the level label did not change ($changed differing pixels)"
echo "PASS: level 1 played to PASS in the real window; level 2 unlocked"
