# Shared by the real-window tests of the standalone app: a private dummy JACK server, the app
# started under it, its window found, clicks in editor pixels, recordings of its output and
# their levels. Source it after setting "app" (the standalone binary); it sets "work" (a
# temporary folder removed on exit) and the functions below.
# Runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).

source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/../../scripts/folders.sh"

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
        sleep 0.1
    done
}

start_jack()
{
    jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
    jackd_pid=$!
    wait_for 15 jack_lsp || fail "the JACK server did not start"
}

# The fresh HOME would show the first-run tour over the game: mark it as skipped.
skip_tour()
{
    local settings="$HOME/.config/Bandwright/Bandwright.settings"
    mkdir -p "$(dirname "$settings")"
    cat >"$settings" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="tutorialskip" val="1"/>
</PROPERTIES>
XML
}

app_ports()
{
    jack_lsp 2>/dev/null | grep -v '^system:' | grep -E ':out_[12]$' | head -n 2
}
has_ports() { [ "$(app_ports | wc -l)" -eq 2 ]; }

editor_w=1043
editor_h=722

# The app's main window: a visible window of that name large enough for the editor (a small
# window of the same name can show for a moment while the app starts).
find_window()
{
    local w WIDTH HEIGHT X Y SCREEN
    for w in $(xdotool search --onlyvisible --name '^Bandwright' 2>/dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$w")"
        if [ "$WIDTH" -ge "$editor_w" ] && [ "$HEIGHT" -ge "$editor_h" ]; then
            window="$w"
            return 0
        fi
    done
    return 1
}

# Starts the app, waits for its JACK outputs and its window; sets app_pid, ports, window, ox, oy.
start_app()
{
    launch_app
    wait_for_app
}

launch_app()
{
    "$app" >"$work/app.log" 2>&1 &
    app_pid=$!
}

wait_for_app()
{
    wait_for 30 has_ports || fail "the app did not open its JACK outputs"
    wait_for 30 find_window || fail "the app's window did not appear"
    mapfile -t ports < <(app_ports)

    local WIDTH HEIGHT X Y SCREEN
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The editor fills the window below its title bar (and any notice bar), centred horizontally.
    local border=$(( (WIDTH - editor_w) / 2 ))
    ox=$(( X + border ))
    oy=$(( Y + HEIGHT - editor_h - border ))
    [ "$border" -ge 0 ] && [ "$oy" -ge "$Y" ] || fail "unexpected window geometry ${WIDTH}x${HEIGHT}"
}

# Clicks at a point given in editor pixels.
click()
{
    xdotool mousemove --sync $(( ox + $1 )) $(( oy + $2 ))
    sleep 0.15
    xdotool click 1
    sleep "${3:-0.5}"
}

# A screenshot of the editor into the folder in "shots", when one was given.
shot()
{
    [ -n "${shots:-}" ] || return 0
    mkdir -p "$shots"
    import -window root -crop "${editor_w}x${editor_h}+${ox}+${oy}" "$shots/$1.png" 2>/dev/null || true
}

# Records the app's two outputs for $2 seconds (default 3) into $work/$1.wav.
record()
{
    jack_rec -f "$work/$1.wav" -d "${2:-3}" -b 16 "${ports[@]}" >"$work/jack_rec.log" 2>&1 || fail "jack_rec failed"
}

# One figure of sox's stats for a recording, both channels mixed ("RMS lev dB", "Pk lev dB"),
# after any further sox effects given. Digital silence gives "-inf", which is printed as -200
# so that every comparison is numeric: awk compares the text "-inf" as a string, and a check
# like "level > -40" would then pass on silence.
level_db()
{
    local wav="$1" figure="$2"
    shift 2
    sox "$work/$wav.wav" -n remix 1,2 "$@" stats 2>&1 |
        awk -v f="$figure" 'index($0, f " ") == 1 { v = $(NF); if (v == "-inf") v = -200; print v + 0; found = 1 }
                            END { if (!found) print -200 }'
}
overall_db() { level_db "$1" "RMS lev dB"; }

# Succeeds when the number $1 is above the number $2.
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !((a + 0) > (b + 0)) }'; }
