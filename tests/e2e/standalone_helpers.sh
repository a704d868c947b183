# Shared by the real-window tests, sourced after setting:
#   app   - the standalone app to run
#   shots - a folder for screenshots, or empty for none
# Gives a dummy JACK server of the test's own, the app in its window (with the first-run tour
# skipped, as for a returning user), clicks and screenshots in editor pixels, and cleanup on exit.

e2e_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$e2e_dir/../../scripts/folders.sh"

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

# The preference a user who has seen the tour has set: the game starts without it.
skip_tour()
{
    local folder="$HOME/.config/Bandwright"
    mkdir -p "$folder"
    [ -f "$folder/Bandwright.settings" ] && return 0
    printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' '' '<PROPERTIES>' \
        '  <VALUE name="tutorialskip" val="1"/>' '</PROPERTIES>' >"$folder/Bandwright.settings"
}

app_ports()
{
    jack_lsp 2>/dev/null | grep -v '^system:' | grep -E ':out_[12]$' | head -n 2
}
has_ports() { [ "$(app_ports | wc -l)" -eq 2 ]; }

# Starts the JACK server and the app; sets ports (the app's two outputs) and ox, oy (the
# editor's top left corner on the screen).
start_app()
{
    skip_tour

    jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
    jackd_pid=$!
    wait_for 15 jack_lsp || fail "the JACK server did not start"

    "$app" >"$work/app.log" 2>&1 &
    app_pid=$!

    wait_for 30 has_ports || fail "the app did not open its JACK outputs"
    wait_for 30 xdotool search --onlyvisible --name '^Bandwright' || fail "the app's window did not appear"
    mapfile -t ports < <(app_ports)

    local window
    window="$(xdotool search --onlyvisible --name '^Bandwright' | head -n 1)"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The editor fills the window below its title bar (and any notice bar), centred horizontally.
    editor_w=1043
    editor_h=722
    local border=$(( (WIDTH - editor_w) / 2 ))
    ox=$(( X + border ))
    oy=$(( Y + HEIGHT - editor_h - border ))
    [ "$border" -ge 0 ] && [ "$oy" -ge "$Y" ] || fail "unexpected window geometry ${WIDTH}x${HEIGHT}"
}

# Clicks at a point given in editor pixels, then waits $3 seconds (0.5 by default).
click()
{
    xdotool mousemove --sync $(( ox + $1 )) $(( oy + $2 ))
    sleep 0.15
    xdotool click 1
    sleep "${3:-0.5}"
}

# A screenshot of the editor into the screenshots folder.
shot()
{
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    import -window root -crop "${editor_w}x${editor_h}+${ox}+${oy}" "$shots/$1.png" 2>/dev/null || true
}
