#!/usr/bin/env bash
# The standalone app given an audio file on its command line, as "Open with" from a file manager
# does: it plays the file (its output holds the file's two tones and not the white noise it
# would play otherwise). Then a file that has gone: the message in the log, and the default
# source (white noise without the recordings) plays.
#
# Usage: standalone_open_file.sh <standalone app> [screenshots folder]
set -euo pipefail

app="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")" # the app starts in other folders
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/standalone_lib.sh"

log="$HOME/$BW_DATA_SUBFOLDER/BWRDebugLog.txt"

# Four seconds of 440 Hz and 2500 Hz, in a folder and under a name with a space in it.
mkdir -p "$work/my music"
sox -n -r 44100 -c 1 "$work/low.wav" synth 4 sine 440 vol 0.3
sox -n -r 44100 -c 1 "$work/high.wav" synth 4 sine 2500 vol 0.3
sox -m "$work/low.wav" "$work/high.wav" -c 2 "$work/my music/tones.flac"

start_jack
skip_tour
(cd "$work/my music" && exec "$app" tones.flac >>"$work/app.log" 2>&1) &
app_pid=$!
wait_for_app
wait_for 30 grep -q "Opened $work/my music/tones.flac" "$log" || fail "the file was not opened"
sleep 0.5
shot "open-file"

record tones 3
low=$(band_db tones 440); high=$(band_db tones 2500); gap=$(band_db tones 1000); top=$(band_db tones 8000)
echo "tones.flac: 440 Hz $low dB, 2500 Hz $high dB, 1000 Hz $gap dB, 8000 Hz $top dB"
above "$low" -40 && above "$high" -40 || fail "the file's tones are not heard (440 Hz $low dB, 2500 Hz $high dB)"
# White noise fills every band alike; the file leaves the bands between its tones empty.
above "$low" "$(awk -v g="$gap" 'BEGIN { print g + 30 }')" && above "$high" "$(awk -v t="$top" 'BEGIN { print t + 30 }')" \
    || fail "not the file alone (1000 Hz $gap dB, 8000 Hz $top dB)"
stop_app

# A file that is not there: the message, and the sound the app starts on.
(cd "$work" && exec "$app" gone.flac >>"$work/app.log" 2>&1) &
app_pid=$!
wait_for_app
wait_for 30 grep -q "Can't play gone.flac: the file is not there" "$log" || fail "no message for a file that has gone"
record gone 3
noise=$(band_db gone 1000)
echo "gone.flac: 1000 Hz $noise dB"
above "$noise" -50 || fail "the default source does not play after a file that has gone (1000 Hz $noise dB)"
echo "PASS"
