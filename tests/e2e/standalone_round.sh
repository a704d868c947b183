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
source "$here/../../scripts/folders.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/bandwright-e2e.XXXXXX")"
# A server name of our own, so that parallel runs and other JACK users never meet.
export JACK_DEFAULT_SERVER="bandwright-e2e-$$"
export JACK_NO_START_SERVER=1

jackd_pid=""
app_pid=""
cleanup()
{
    # Clients first: jackd lingers for seconds after losing a client it was not told about.
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
    if [ -n "$jackd_pid" ]; then kill "$jackd_pid" 2>/dev/null || true; wait "$jackd_pid" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail()
{
    echo "FAIL: $*" >&2
    for f in "$work"/*.log; do [ -f "$f" ] && { echo "--- $f" >&2; tail -n 30 "$f" >&2; }; done
    exit 1
}

# Polls a command until it succeeds, for at most $1 seconds.
wait_for()
{
    local seconds="$1"; shift
    local deadline=$(( $(date +%s) + seconds ))
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.2
    done
}

jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
wait_for 15 jack_lsp || fail "the JACK server did not start"

"$app" >"$work/app.log" 2>&1 &
app_pid=$!

app_ports()
{
    jack_lsp 2>/dev/null | grep -v '^system:' | grep -E ':out_[12]$' | head -n 2
}
has_ports() { [ "$(app_ports | wc -l)" -eq 2 ]; }
wait_for 30 has_ports || fail "the app did not open its JACK outputs"
wait_for 30 xdotool search --onlyvisible --name '^Bandwright' || fail "the app's window did not appear"
mapfile -t ports < <(app_ports)

window="$(xdotool search --onlyvisible --name '^Bandwright' | head -n 1)"
eval "$(xdotool getwindowgeometry --shell "$window")"
# The editor fills the window below its title bar (and any notice bar), centred horizontally.
editor_w=1043
editor_h=722
border=$(( (WIDTH - editor_w) / 2 ))
ox=$(( X + border ))
oy=$(( Y + HEIGHT - editor_h - border ))
[ "$border" -ge 0 ] && [ "$oy" -ge "$Y" ] || fail "unexpected window geometry ${WIDTH}x${HEIGHT}"

# Clicks at a point given in editor pixels.
click()
{
    xdotool mousemove --sync $(( ox + $1 )) $(( oy + $2 ))
    sleep 0.15
    xdotool click 1
    sleep "${3:-0.5}"
}

shot()
{
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    import -window root -crop "${editor_w}x${editor_h}+${ox}+${oy}" "$shots/$1.png" 2>/dev/null || true
}

record()
{
    jack_rec -f "$work/$1.wav" -d "${2:-3}" -b 16 "${ports[@]}" >"$work/jack_rec.log" 2>&1 || fail "jack_rec failed"
}

# RMS level in dB of a band around a centre frequency (a third of an octave wide), both channels.
# With 4 s of noise the narrowest band (125 Hz) differs by up to about 1.5 dB between two takes;
# the limits below leave a wide margin around what a correct round gives.
band_db()
{
    local lo hi
    lo=$(awk -v f="$2" 'BEGIN { printf "%d", f / 2^(1/6) }')
    hi=$(awk -v f="$2" 'BEGIN { printf "%d", f * 2^(1/6) }')
    # A long filter keeps the band's skirts narrow: sox's default transition band is kilohertz
    # wide at this rate and would dilute a low band with the flat noise around it.
    sox "$work/$1.wav" -n remix 1,2 sinc -n 32767 "$lo-$hi" stats 2>&1 | awk '/^RMS lev dB/ { print $4 }'
}

overall_db()
{
    sox "$work/$1.wav" -n remix 1,2 stats 2>&1 | awk '/^RMS lev dB/ { print $4 }'
}

shot fresh

# The source menu: the second entry of its pop-up is "white noise".
click 570 120 0.8
shot source-menu-open
xdotool key --clearmodifiers Down Down Return
sleep 0.8

# BYPASS, then QUESTION: two recordings of the same noise, once flat and once through the question.
click 325 225 0.6
record bypass 4
level=$(overall_db bypass)
awk -v l="$level" 'BEGIN { exit !(l > -40) }' || fail "no white noise at the output (level $level dB)"

click 325 275 0.6
shot question
record question 4

best_freq=""
best_rise=-100
report=""
for f in 125 1000 8000; do
    rise=$(awk -v q="$(band_db question "$f")" -v b="$(band_db bypass "$f")" 'BEGIN { printf "%.2f", q - b }')
    report="$report $f Hz: ${rise} dB;"
    if awk -v r="$rise" -v best="$best_rise" 'BEGIN { exit !(r > best) }'; then
        best_rise="$rise"; best_freq="$f"
    fi
done
echo "band rises under QUESTION:$report"

# The default game asks a 12 dB boost: the question's band rises by roughly that (the band is
# wider than the filter's peak, so a little less), and the other bands stay where they were.
awk -v r="$best_rise" 'BEGIN { exit !(r > 7 && r < 13.5) }' || fail "no band rose by about 12 dB:$report"
for f in 125 1000 8000; do
    [ "$f" = "$best_freq" ] && continue
    rise=$(awk -v q="$(band_db question "$f")" -v b="$(band_db bypass "$f")" 'BEGIN { printf "%.2f", q - b }')
    awk -v r="$rise" 'BEGIN { exit !(r > -4 && r < 4) }' || fail "the $f Hz band moved by $rise dB as well"
done

# Dial the heard band on the frequency slider (three positions across 210 … 670) and submit.
case "$best_freq" in
    125) slider_x=287 ;;
    1000) slider_x=440 ;;
    8000) slider_x=593 ;;
esac
click "$slider_x" 522 0.5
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
