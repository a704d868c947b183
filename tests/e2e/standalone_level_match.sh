#!/usr/bin/env bash
# Level matching in the real standalone window: white noise, a +12 dB response at 8 kHz. With
# LEVEL MATCH switched on by its key the response plays about as loud as BYPASS; switched off
# again it is clearly louder. A click on the switch turns it on, the preference remembers it,
# and the reopened app shows it lit.
#
# Usage: standalone_level_match.sh <standalone app> [folder for screenshots]
# Runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).
set -euo pipefail

app="$1"
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/standalone_lib.sh"

preference() { grep -o "name=\"levelmatch\" val=\"[01]\"" "$preferences_file" | grep -o '[01]"$' | tr -d '"'; }
# The switch, in editor pixels: its box and the whole of it.
toggle_x=653; toggle_y=390; toggle_w=170; toggle_h=28

skip_tour
start_app

# The source menu opens on what plays, ticked and highlighted: white noise for a new user without
# the recordings. Return keeps it.
click 570 120 0.8
xdotool key --clearmodifiers Return
sleep 0.8
grab toggle_off $toggle_x $toggle_y $toggle_w $toggle_h

key l
[ "$(preference)" = "1" ] || fail "L did not store levelmatch=1"
grab toggle_on $toggle_x $toggle_y $toggle_w $toggle_h
[ "$(pixels_changed toggle_off toggle_on)" -gt 50 ] || fail "the switch does not light up"
shot level-match-on

# The three-frequency set's slider starts at 125 Hz: two steps right are 8 kHz.
key Right
key Right
key r
record response_on 4
key b
record bypass 4
above "$(overall_db bypass)" -40 || fail "no white noise at the output"
on=$(awk -v r="$(overall_db response_on)" -v b="$(overall_db bypass)" 'BEGIN { printf "%.2f", r - b }')

key l
[ "$(preference)" = "0" ] || fail "L again did not store levelmatch=0"
shot level-match-off
key r
record response_off 4
off=$(awk -v r="$(overall_db response_off)" -v b="$(overall_db bypass)" 'BEGIN { printf "%.2f", r - b }')
echo "RESPONSE +12 dB at 8 kHz over BYPASS: level match on ${on} dB, off ${off} dB (RMS)"
# On: loudness matched (K-weighted), so the RMS can differ a little; off: several dB louder.
awk -v d="$on" 'BEGIN { exit !(d > -2.5 && d < 1.0) }' || fail "level matched RESPONSE is ${on} dB from BYPASS"
awk -v d="$off" 'BEGIN { exit !(d > 3.0) }' || fail "without level match RESPONSE is only ${off} dB louder"

click $(( toggle_x + toggle_w / 2 )) $(( toggle_y + toggle_h / 2 ))
[ "$(preference)" = "1" ] || fail "a click did not store levelmatch=1"

stop_app
start_app
sleep 0.5
grab toggle_reopened $toggle_x $toggle_y $toggle_w $toggle_h
[ "$(pixels_changed toggle_on toggle_reopened)" -lt 50 ] || fail "the reopened app does not show level match on"
shot level-match-reopened
echo "PASS: L and a click switch level matching, RESPONSE plays as loud as BYPASS with it, and it is remembered"
