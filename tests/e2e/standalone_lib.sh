# Shared by the real-window tests of the standalone app (sourced, not run): a dummy JACK server,
# the app in its window under Xvfb, clicks at editor pixels, screenshots and brightness readings,
# recordings of the app's output and band levels measured in them. Source it, then call start_app.
#
# Expects $app (the standalone app) and $shots (screenshot folder, may be empty) to be set, and
# runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/../../scripts/folders.sh"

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

app_ports()
{
    jack_lsp 2>/dev/null | grep -v '^system:' | grep -E ':out_[12]$' | head -n 2
}
has_ports() { [ "$(app_ports | wc -l)" -eq 2 ]; }

# The private JACK server, once per test.
start_jack()
{
    [ -z "$jackd_pid" ] || return 0
    jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
    jackd_pid=$!
    wait_for 15 jack_lsp || fail "the JACK server did not start"
}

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

# Starts the JACK server (if needed) and the app, waits for its outputs and its window, and sets
# app_pid, ports (the app's two outputs), window, and ox, oy (the editor's top left on the screen).
start_app()
{
    launch_app
    wait_for_app
}

launch_app()
{
    start_jack
    "$app" >>"$work/app.log" 2>&1 &
    app_pid=$!
}

wait_for_app()
{
    wait_for 30 has_ports || fail "the app did not open its JACK outputs"
    wait_for 30 find_window || fail "the app's window did not appear"
    mapfile -t ports < <(app_ports)
    locate_editor
}

# Sets ox, oy (the editor's top left on the screen) from the window's geometry now: again after
# the window grows or shrinks (the standalone's notice bar).
locate_editor()
{
    local WIDTH HEIGHT X Y SCREEN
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

# Presses keys as a user does (modifiers held elsewhere released), then lets the app answer.
key() { xdotool key --clearmodifiers "$@"; sleep 0.6; }

# The editor's picture, into the screenshot folder ($2 = another folder).
shot()
{
    local folder="${2:-$shots}"
    [ -n "$folder" ] || return 0
    mkdir -p "$folder"
    import -window root -crop "${editor_w}x${editor_h}+${ox}+${oy}" "$folder/$1.png" 2>/dev/null || return 0
    # Without the screen offset the crop keeps, so picture coordinates are editor pixels.
    convert "$folder/$1.png" +repage "$folder/$1.png" 2>/dev/null || true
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

record()
{
    jack_rec -f "$work/$1.wav" -d "${2:-3}" -b 16 "${ports[@]}" >"$work/jack_rec.log" 2>&1 || fail "jack_rec failed"
}

# RMS level in dB of a band around a centre frequency (a third of an octave wide), both channels.
# With 4 s of noise the narrowest band (125 Hz) differs by up to about 1.5 dB between two takes;
# the limits the tests use leave a wide margin around what a correct round gives.
band_db()
{
    local lo hi
    lo=$(awk -v f="$2" 'BEGIN { printf "%d", f / 2^(1/6) }')
    hi=$(awk -v f="$2" 'BEGIN { printf "%d", f * 2^(1/6) }')
    # A long filter keeps the band's skirts narrow: sox's default transition band is kilohertz
    # wide at this rate and would dilute a low band with the flat noise around it.
    level_db "$1" "RMS lev dB" sinc -n 32767 "$lo-$hi"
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

# The rise of each band of the three-frequency set from recording $2 (flat) to $1, as
# rises[freq], the band that rose most in best_freq / best_rise, and all of them in report.
band_rises()
{
    best_freq=""
    best_rise=-100
    report=""
    declare -gA rises=()
    local f rise
    for f in 125 1000 8000; do
        rise=$(awk -v q="$(band_db "$1" "$f")" -v b="$(band_db "$2" "$f")" 'BEGIN { printf "%.2f", q - b }')
        rises[$f]="$rise"
        report="$report $f Hz: ${rise} dB;"
        if awk -v r="$rise" -v best="$best_rise" 'BEGIN { exit !(r > best) }'; then
            best_rise="$rise"; best_freq="$f"
        fi
    done
}

# Where the frequency slider shows each band of the three-frequency set (210 … 670).
slider_x_for()
{
    case "$1" in
        125) echo 287 ;;
        1000) echo 440 ;;
        8000) echo 593 ;;
        *) fail "no slider position for $1 Hz" ;;
    esac
}
