#!/usr/bin/env bash
# The standalone app as a newcomer first opens it, in a real window: it is audible at once with
# no click (the full mix when the recordings are installed, white noise when they are not), its
# window carries the application's icon, and a signal from the desktop (SIGTERM at logout,
# SIGINT from a terminal) ends it cleanly: exit status 0 within a few seconds, the game screen
# torn down, the log closed, and a preference change still waiting for its delayed save on disk.
#
# Usage: standalone_first_open.sh <standalone app> <recordings folder, or "none"> <TERM|INT> [screenshots folder]
set -euo pipefail

app="$1"
recordings="$2"
signal="$3"
shots="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/standalone_lib.sh"

if [ "$recordings" != none ]; then
    [ -s "$recordings/fullmix1.wav" ] || fail "no recordings in $recordings"
    recordings="$(cd "$recordings" && pwd)"
    dest="$HOME/$BW_RECORDINGS_SUBFOLDER"
    mkdir -p "$dest"
    ln -s "$recordings"/*.wav "$dest/"
fi

log="$HOME/$BW_DATA_SUBFOLDER/BWRDebugLog.txt"
settings="$HOME/.config/Bandwright/Bandwright.settings"

start_jack
skip_tour
launch_app
# When the game screen was built: its timer adds five seconds of practice 5 s later and the
# preferences save themselves 3 s after that.
wait_for 30 grep -q "Game Constructor" "$log" || fail "the game screen did not log its construction"
built=$(date +%s.%N)
wait_for_app
shot "first-open-$signal"

# Sound at once, without touching the source menu: the playback panel starts on BYPASS.
record first 3
rms=$(overall_db first)
peak=$(level_db first "Pk lev dB")
echo "first sound: RMS $rms dB, peak $peak dB"
above "$rms" -40 || fail "the app is silent when it opens (RMS $rms dB)"
# The noise generator's samples never exceed 0.4 x 0.5 x the knob's 0.8 = 0.16 (-15.9 dB); the
# two channels are independent, so their mix has an RMS of 0.16 / sqrt(6) (-23.7 dB). The full
# mix peaks far higher in every few seconds of its loop.
if [ "$recordings" = none ]; then
    # Judged on half-second pieces, so that one block dropped by an overloaded JACK server (an
    # xrun) cannot pass for the full mix: most pieces must peak within the generator's limit.
    noise_like=0
    for piece in 0 1 2 3 4 5; do
        piece_peak=$(level_db first "Pk lev dB" trim "$(awk -v p="$piece" 'BEGIN { print p * 0.5 }')" 0.5)
        above -15.5 "$piece_peak" && noise_like=$(( noise_like + 1 ))
    done
    [ "$noise_like" -ge 4 ] && above "$rms" -25.5 && above -22 "$rms" \
        || fail "not the white noise (RMS $rms dB, peak $peak dB, $noise_like of 6 pieces within the noise's peak)"
else
    above "$peak" -14 || fail "not the full mix: peaks of $peak dB are the noise generator's"
fi

# The window's icon for the task switcher, and the class the desktop entry names.
icon_size=$(xprop -id "$window" -notype -f _NET_WM_ICON 32c '=$0 x $1\n' _NET_WM_ICON)
[ "$icon_size" = "_NET_WM_ICON=256 x 256" ] || fail "the window has no 256 x 256 icon ($icon_size)"
xprop -id "$window" WM_CLASS | grep -q '"Bandwright"' || fail "the window's class is not Bandwright"

# Signal the app while the first practice time waits for its delayed save.
deadline=$(awk -v b="$built" 'BEGIN { printf "%.3f", b + 6.8 }')
until above "$(date +%s.%N)" "$deadline"; do sleep 0.1; done
if grep -q 'name="totaltime"' "$settings"; then
    fail "the practice time was saved before the signal: nothing was left pending"
fi
sent=$(date +%s.%N)
kill "-$signal" "$app_pid"
( sleep 5; kill -KILL "$app_pid" 2>/dev/null ) &
watchdog=$!
status=0
wait "$app_pid" || status=$?
app_pid=""
kill "$watchdog" 2>/dev/null || true
wait "$watchdog" 2>/dev/null || true
took=$(awk -v s="$sent" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
echo "SIG$signal: exit status $status after $took s"
[ "$status" -eq 0 ] || fail "SIG$signal gave exit status $status (137: still running after 5 s)"

tail -n 2 "$log" | tr -d '\r' > "$work/log-tail.txt"
printf '%s\n' "~Game() deconstructor" "Logger shutting down." | cmp -s - "$work/log-tail.txt" ||
    fail "the log does not end with the game screen's teardown and the closing line: $(cat "$work/log-tail.txt")"
grep -q '<VALUE name="totaltime" val="5"/>' "$settings" || fail "the pending practice time was lost: $(cat "$settings")"
grep -q '<VALUE name="tutorialskip" val="1"/>' "$settings" || fail "the preferences lost tutorialskip"

echo "PASS: audible at once, icon set, SIG$signal quit cleanly in $took s with the preferences saved"
