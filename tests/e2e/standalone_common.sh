# Shared by the real-window tests (sourced, not run): a private dummy JACK server, the
# standalone app under it, the editor's place on screen, and clicks, screenshots and
# brightness readings in editor pixels.
#
# The sourcing script sets $app (the standalone app) and $shots (a folder for screenshots,
# or empty) and runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).

source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../../scripts/folders.sh"

work="$(mktemp -d "${TMPDIR:-/tmp}/bandwright-e2e.XXXXXX")"
# A server name of our own, so that parallel runs and other JACK users never meet.
export JACK_DEFAULT_SERVER="bandwright-e2e-$$"
export JACK_NO_START_SERVER=1

# The game's preferences file, where JUCE keeps application data on Linux.
preferences_file="${XDG_CONFIG_HOME:-$HOME/.config}/Bandwright/Bandwright.settings"

editor_w=1043
editor_h=722

jackd_pid=""
app_pid=""

stop_app()
{
    if [ -n "$app_pid" ]; then kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; fi
    app_pid=""
}

cleanup()
{
    # Clients first: jackd lingers for seconds after losing a client it was not told about.
    stop_app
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

start_jack()
{
    jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
    jackd_pid=$!
    wait_for 15 jack_lsp || fail "the JACK server did not start"
}

app_ports()
{
    jack_lsp 2>/dev/null | grep -v '^system:' | grep -E ':out_[12]$' | head -n 2
}
has_ports() { [ "$(app_ports | wc -l)" -eq 2 ]; }

# Starts the app, waits for its JACK outputs and its window, and finds the editor on screen:
# sets $ports, $window and the editor's top left corner $ox, $oy.
start_app()
{
    "$app" >>"$work/app.log" 2>&1 &
    app_pid=$!
    wait_for 30 has_ports || fail "the app did not open its JACK outputs"
    wait_for 30 xdotool search --onlyvisible --name '^Bandwright' || fail "the app's window did not appear"
    mapfile -t ports < <(app_ports)

    window="$(xdotool search --onlyvisible --name '^Bandwright' | head -n 1)"
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The editor fills the window below its title bar (and any notice bar), centred horizontally.
    local border=$(( (WIDTH - editor_w) / 2 ))
    ox=$(( X + border ))
    oy=$(( Y + HEIGHT - editor_h - border ))
    [ "$border" -ge 0 ] && [ "$oy" -ge "$Y" ] || fail "unexpected window geometry ${WIDTH}x${HEIGHT}"
}

# Writes the preference a returning user has: no first-run tour.
skip_tour()
{
    mkdir -p "$(dirname "$preferences_file")"
    cat >"$preferences_file" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="tutorialskip" val="1"/>
</PROPERTIES>
XML
}

# Clicks at a point given in editor pixels. The pointer is moved without --sync: a synced move
# to where the pointer already is can stall xdotool for seconds.
click()
{
    xdotool mousemove $(( ox + $1 )) $(( oy + $2 ))
    sleep 0.2
    xdotool click 1
    sleep "${3:-0.5}"
}

shot()
{
    [ -n "$shots" ] || return 0
    mkdir -p "$shots"
    import -window root -crop "${editor_w}x${editor_h}+${ox}+${oy}" "$shots/$1.png" 2>/dev/null || true
}

# Saves a region of the editor (x y w h in editor pixels) to $work/<name>.png.
grab()
{
    import -window root -crop "${4}x${5}+$(( ox + $2 ))+$(( oy + $3 ))" +repage "$work/$1.png" 2>/dev/null \
        || fail "could not take a screenshot"
}

# Mean brightness (0 … 1) of a region of the editor: x y w h.
brightness()
{
    grab brightness "$@"
    convert "$work/brightness.png" -colorspace Gray -format '%[fx:mean]' info:
}

# Number of pixels that differ between two grabbed regions.
pixels_changed()
{
    compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1 | awk '{ print int($1) }'
}
