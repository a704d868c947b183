#!/usr/bin/env bash
# The window at other sizes, in the real standalone app, each on an X screen of its own size:
#  - a 1366 x 768 laptop screen: a newcomer's first window fits it whole (it opens at 75 %);
#  - a 1920 x 1200 screen with the preference "uiscale" = 1.5: the window is 150 % of the
#    editor, and a click where QUESTION is drawn lights it.
# Usage: standalone_scale.sh <Standalone app> [screenshot folder]
set -euo pipefail
app="$1"
shots="${2:-}"
source "$(dirname "$0")/standalone_lib.sh"

xvfb_pid=""
stop_screen()
{
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
    xvfb_pid=""
}
trap 'cleanup; stop_screen' EXIT

# An X server of the given size on a display number of our own.
start_screen()
{
    stop_screen
    local n
    for n in $(seq 120 180); do
        [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
    done
    Xvfb ":$n" -screen 0 "$1x$2x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=":$n"
    wait_for 10 xdpyinfo || fail "Xvfb :$n did not start"
}

set_scale()
{
    editor_w=$(awk -v s="$1" 'BEGIN { printf "%d", 1043 * s + 0.5 }')
    editor_h=$(awk -v s="$1" 'BEGIN { printf "%d", 722 * s + 0.5 }')
}

# 1. A newcomer on a 1366 x 768 screen.
start_screen 1366 768
skip_tour
set_scale 0.75
start_app
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "1366 x 768: window ${WIDTH}x${HEIGHT} at ${X},${Y}"
[ "$X" -ge 0 ] && [ "$Y" -ge 0 ] && [ $(( X + WIDTH )) -le 1366 ] && [ $(( Y + HEIGHT )) -le 768 ] \
    || fail "the first window does not fit a 1366 x 768 screen: ${WIDTH}x${HEIGHT} at ${X},${Y}"
shot "scale-1366x768-first-window"
stop_app

# 2. "uiscale" = 1.5 on a screen large enough for it.
start_screen 1920 1200
# The app keeps its last window scale in JUCE's own settings (the plug-in state it saves at
# exit), which would win over the preference: start from neither.
rm -f "$preferences_file" "${XDG_CONFIG_HOME:-$HOME/.config}/Bandwright.settings"
skip_tour
sed -i 's#</PROPERTIES>#  <VALUE name="uiscale" val="1.5"/>\n</PROPERTIES>#' "$preferences_file"
set_scale 1.5
start_app
eval "$(xdotool getwindowgeometry --shell "$window")"
echo "1920 x 1200 at 150 %: window ${WIDTH}x${HEIGHT}"

# QUESTION is at (230, 260, 190, 30) of the game, so at (345, 390, 285, 45) of the window's editor.
before=$(brightness 360 400 255 25)
click 487 412 0.8
after=$(brightness 360 400 255 25)
echo "QUESTION brightness: $before -> $after"
above "$after" "$(awk -v b="$before" 'BEGIN { print b + 0.15 }')" || fail "a click on the scaled QUESTION did not light it"
shot "scale-150-question-lit"
echo "PASS"
