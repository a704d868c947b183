#!/usr/bin/env bash
# The user's own audio file in the standalone app, each way it comes in:
#   1. on the command line, as "Open with" from a file manager does: it plays (the output holds
#      the file's two tones and not the white noise the app would play otherwise);
#   2. quit and started again with no argument: the same file plays again;
#   3. the file deleted, started again: the message in the log and the default source (white
#      noise without the recordings); then the file chooser: the SOURCE menu's "Open audio
#      file…", a full path typed into JUCE's own dialog, Return: the chosen file's tones;
#   4. a command-line file that has gone: its message, and the file opened before plays on.
#
# Usage: standalone_open_file.sh <standalone app> [screenshots folder]
set -euo pipefail

app="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" # the app starts in other folders
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/standalone_lib.sh"

log="$HOME/$BW_DATA_SUBFOLDER/BWRDebugLog.txt"

# Two tones in a file: "tones" with 440 Hz and 2500 Hz, in a folder and under a name with a
# space in it; "chosen" with 700 Hz and 5000 Hz.
mkdir -p "$work/my music"
sox -n -r 44100 -c 2 "$work/my music/tones.flac" synth 4 sine 440 sine 2500 vol 0.3
sox -n -r 44100 -c 2 "$work/chosen.wav" synth 4 sine 700 sine 5000 vol 0.3

# Fails unless recording $1 holds the tones $2 and $3 Hz, with the bands $4 and $5 Hz (white
# noise would fill them alike) at least 30 dB lower.
expect_tones()
{
    local low high gap top
    low=$(band_db "$1" "$2"); high=$(band_db "$1" "$3"); gap=$(band_db "$1" "$4"); top=$(band_db "$1" "$5")
    echo "$1: $2 Hz $low dB, $3 Hz $high dB, $4 Hz $gap dB, $5 Hz $top dB"
    above "$low" -40 && above "$high" -40 || fail "$1: the file's tones are not heard"
    above "$low" "$(awk -v g="$gap" 'BEGIN { print g + 30 }')" && above "$high" "$(awk -v t="$top" 'BEGIN { print t + 30 }')" \
        || fail "$1: not the file alone"
}

opened_count() { grep -c "Opened $1" "$log" || true; }

start_jack
skip_tour

# 1. The command line.
(cd "$work/my music" && exec "$app" tones.flac >>"$work/app.log" 2>&1) &
app_pid=$!
wait_for_app
wait_for 30 grep -q "Opened $work/my music/tones.flac" "$log" || fail "the file was not opened"
sleep 0.5
shot "open-file"
record tones 2
expect_tones tones 440 2500 1000 8000
stop_app # SIGTERM: the app quits as from its window, and saves its state

# 2. Started again: the file plays again.
launch_app
wait_for_app
wait_for 30 test "$(opened_count "$work/my music/tones.flac")" -ge 2 || fail "the file was not opened again at start"
sleep 0.5
record reopened 2
expect_tones reopened 440 2500 1000 8000
stop_app

# 3. The file deleted: the message and the default source at start.
rm "$work/my music/tones.flac"
launch_app
wait_for_app
wait_for 30 grep -q "Can't play tones.flac: the file is not there" "$log" || fail "no message for the remembered file that has gone"
sleep 0.5
shot "open-file-gone"
record gone 2
noise=$(band_db gone 1000)
echo "gone: 1000 Hz $noise dB"
above "$noise" -50 || fail "the default source does not play after the remembered file has gone (1000 Hz $noise dB)"

# The chooser: the SOURCE menu opens on what plays (white noise, its second item); up twice
# wraps round to its last item, "Open audio file…".
click 570 120 0.8
key Up Up
key Return
wait_for 10 xdotool search --onlyvisible --name '^Open audio file$' || fail "the file chooser did not open"
dialog=$(xdotool search --onlyvisible --name '^Open audio file$' | head -n 1)
eval "$(xdotool getwindowgeometry --shell "$dialog")"
sleep 0.5
shot "open-file-chooser"
# Into its "file:" box (above the buttons at its foot), the path over whatever is there: the
# first Return goes to the file's folder and selects it, the second opens it.
xdotool mousemove $(( X + WIDTH / 2 )) $(( Y + HEIGHT - 63 ))
sleep 0.2
xdotool click 1
sleep 0.3
key ctrl+a
xdotool type --delay 10 "$work/chosen.wav"
key Return
key Return
wait_for 30 grep -q "Opened $work/chosen.wav" "$log" || fail "the file typed into the chooser was not opened"
sleep 0.5
record chosen 2
expect_tones chosen 700 5000 1000 8000
stop_app

# 4. A command-line file that has gone: the message, and the file opened before plays on.
(cd "$work" && exec "$app" gone.flac >>"$work/app.log" 2>&1) &
app_pid=$!
wait_for_app
wait_for 30 grep -q "Can't play gone.flac: the file is not there" "$log" || fail "no message for a file that has gone"
wait_for 30 test "$(opened_count "$work/chosen.wav")" -ge 2 || fail "the file opened before was not read after the one that has gone"
sleep 0.5
record after-gone 2
expect_tones after-gone 700 5000 1000 8000
echo "PASS"
