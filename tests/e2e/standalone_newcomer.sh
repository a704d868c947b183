#!/usr/bin/env bash
# The little trips a newcomer makes in the real standalone window, each checked by what a user
# sees and hears: no muted-input notice over a sound of the app's own, and a note of ours on
# pass-through; a pick from a settings menu, then Q lights QUESTION (the keys still work);
# MY PROFILE then "< BACK", with and without a pause before: the sound plays under PAUSE; an
# answer, then level 1 from the journey: its first Enter submits (a record in Questions.xml);
# the level played out by Enter, then the report's OK: the sound plays under PAUSE again.
#
# Usage: standalone_newcomer.sh <standalone app> [folder for screenshots]
# Runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).
set -euo pipefail

app="$1"
shots="${2:-}"
source "$(cd "$(dirname "$0")" && pwd)/standalone_lib.sh"

# A returning user without the recordings: white noise plays from the start.
skip_tour
start_app

questions="$HOME/$BW_DATA_SUBFOLDER/Questions.xml"
pause_button=(471 240 70 40)
question_button=(230 260 190 30)
report_ok=(660 488 90 22)

lit() { awk -v m="$(brightness "$@")" 'BEGIN { exit !(m > 0.45) }'; }
records() { { grep -o '<Question ' "$questions" 2>/dev/null || true; } | wc -l; }
has_records() { [ "$(records)" -eq "$1" ]; }
# A quick key press, for the many presses of a level played out.
press() { xdotool key --clearmodifiers "$1"; sleep 0.3; }

# JUCE's notice bar ("Audio input is muted …", light goldenrod yellow, 30 px) would lie between
# the title bar and the editor: the number of its yellow pixels in the 30 rows above the editor.
notice_pixels()
{
    grab above-editor 0 -30 "$editor_w" 30
    convert "$work/above-editor.png" -fuzz 8% -fill black +opaque '#fafad2' -fill white -opaque '#fafad2' \
        -format '%[fx:round(mean*w*h)]' info:
}

window_height() { xdotool getwindowgeometry --shell "$window" | sed -n 's/^HEIGHT=//p'; }
height_is_not() { [ "$(window_height)" != "$1" ]; }

# The output sounds: a second recorded, above -40 dBFS.
sounds() { record "$1" 1; above "$(overall_db "$1")" -40; }

# The pause button reads PAUSE: its picture as at the start, when white noise played.
reads_pause()
{
    grab "$1" "${pause_button[@]}"
    [ "$(pixels_changed pause-at-start "$1")" -lt 20 ]
}

[ "$(notice_pixels)" -lt 100 ] || fail "the muted-input notice shows over white noise"
sounds at-start || fail "no white noise at the output at the start"
grab pause-at-start "${pause_button[@]}"
shot newcomer-start

# A pick from the FREQUENCIES menu (9 frequencies), then Q: QUESTION lights without another click.
click 250 120 0.8
click 258 199 0.8
lit "${question_button[@]}" && fail "QUESTION is lit before Q"
key q
lit "${question_button[@]}" || fail "Q after a menu pick did not light QUESTION: the keys died"
key b

# MY PROFILE, then "< BACK": sound under PAUSE. Then the same with a pause before.
click 938 120 1.0
click 110 37 0.8
sounds after-profile || fail "silence after MY PROFILE then BACK"
reads_pause pause-after-profile || fail "the pause button does not read PAUSE after MY PROFILE then BACK"

key p
reads_pause pause-paused && fail "the pause button reads PAUSE while paused (the label check cannot tell)"
sounds paused && fail "white noise still heard while paused"
click 938 120 1.0
click 110 37 0.8
sounds after-paused-profile || fail "silence after a pause, MY PROFILE then BACK"
reads_pause pause-after-paused-profile || fail "the pause button does not read PAUSE after a pause, MY PROFILE then BACK"

# An answer (Enter), left under NEXT QUESTION; then level 1 from the journey and START LEVEL.
key Return
wait_for 5 has_records 1 || fail "Enter did not record the free-play answer"
click 738 120 1.0
click 140 400 1.0
key Return
shot newcomer-level-started
# The level's first Enter answers its question: a second record, not a question thrown away.
key Return
wait_for 5 has_records 2 || fail "the level's first Enter did not answer its question ($(records) records)"

# Played out by Enter (next question, answer) until the report shows: from the 10th answer on.
for _ in $(seq 30); do
    press Return
    lit "${report_ok[@]}" && break
    press Return
done
lit "${report_ok[@]}" || fail "no level report after $(( $(records) - 1 )) answers"
shot newcomer-level-report
key Return
sounds after-report || fail "silence after the level report's OK"
reads_pause pause-after-report || fail "the pause button does not read PAUSE after the level report's OK"

# Pass-through from the source menu (the item above white noise): our note says how to hear the
# input; the user's own mute (the window's default) brings JUCE's notice back for it alone.
grab note-area-before 110 646 823 34
height="$(window_height)"
click 570 120 0.8
key Up
key Return
wait_for 5 height_is_not "$height" || fail "the window kept its size on pass-through: the user's mute did not come back"
locate_editor
[ "$(notice_pixels)" -gt 10000 ] || fail "no muted-input notice on pass-through, where the input is muted"
grab note-area 110 646 823 34
shot newcomer-pass-through
[ "$(pixels_changed note-area-before note-area)" -gt 1000 ] || fail "no note on how to hear the input on pass-through"
# Back to white noise: the notice goes again.
height="$(window_height)"
click 570 120 0.8
key Down
key Return
wait_for 5 height_is_not "$height" || fail "the window kept the notice's height on white noise"
locate_editor
[ "$(notice_pixels)" -lt 100 ] || fail "the muted-input notice stays over white noise after pass-through"
sounds back-to-noise || fail "no white noise after leaving pass-through"

echo "PASS: no notice over the game's own sound; keys after a menu; sound under PAUSE after the profile and a level's report; a level's first Enter answers"
