#!/usr/bin/env bash
# What the standalone app costs at rest: the game screen open, white noise playing, nobody
# touching it. Runs the real app under an Xvfb of its own with a dummy JACK server, under a
# temporary HOME, lets it settle, then reads each thread's CPU time from /proc over a window
# and prints the share of one core per thread and in total.
#
# Usage: benchmarks/rest_cpu.sh <Standalone app> [uiscale (default 1)] [seconds (default 20)]
set -euo pipefail

app="$1"
scale="${2:-1}"
seconds="${3:-20}"

work="$(mktemp -d "${TMPDIR:-/tmp}/bandwright-rest.XXXXXX")"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export JACK_DEFAULT_SERVER="bandwright-rest-$$" JACK_NO_START_SERVER=1
mkdir -p "$XDG_CONFIG_HOME/Bandwright"

xvfb_pid="" jackd_pid="" app_pid=""
cleanup()
{
    # Clients before the server: jackd lingers after losing a client it was not told about.
    [ -z "$app_pid" ] || { kill "$app_pid" 2>/dev/null || true; wait "$app_pid" 2>/dev/null || true; }
    [ -z "$jackd_pid" ] || { kill "$jackd_pid" 2>/dev/null || true; wait "$jackd_pid" 2>/dev/null || true; }
    [ -z "$xvfb_pid" ] || { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
    rm -rf "$work"
}
trap cleanup EXIT

# A returning user (no tour) at the chosen scale; no recordings, so the app plays white noise.
cat >"$XDG_CONFIG_HOME/Bandwright/Bandwright.settings" <<XML
<?xml version="1.0" encoding="UTF-8"?>

<PROPERTIES>
  <VALUE name="tutorialskip" val="1"/>
  <VALUE name="uiscale" val="$scale"/>
</PROPERTIES>
XML

# A display number of our own.
display=""
for n in $(seq 200 260); do
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || { display="$n"; break; }
done
[ -n "$display" ] || { echo "no free display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 2400x1600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY=":$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

jackd -n "$JACK_DEFAULT_SERVER" --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
for _ in $(seq 75); do jack_lsp >/dev/null 2>&1 && break; sleep 0.2; done

"$app" >"$work/app.log" 2>&1 &
app_pid=$!
for _ in $(seq 150); do xdotool search --onlyvisible --name '^Bandwright' >/dev/null 2>&1 && break; sleep 0.2; done
sleep 5 # start-up: first paints, the update check, the settings bar's deferred notices

ticks=$(getconf CLK_TCK)
snapshot()
{
    for task in /proc/"$app_pid"/task/*; do
        # comm may hold spaces: take the fields after the closing parenthesis.
        local name stat
        name=$(cat "$task/comm" 2>/dev/null) || continue
        stat=$(sed 's/.*) //' "$task/stat" 2>/dev/null) || continue
        set -- $stat
        local tid
        tid=$(basename "$task")
        # The process's first thread is JUCE's message thread; the others by name and id.
        if [ "$tid" = "$app_pid" ]; then name="message-thread"; else name="${name// /_}:$tid"; fi
        echo "$tid $(( ${12} + ${13} )) $name"
    done
}
snapshot >"$work/before"
sleep "$seconds"
snapshot >"$work/after"

echo "Bandwright standalone at rest, ${scale}x, ${seconds} s, white noise playing (share of one core):"
join <(sort "$work/before") <(sort "$work/after") \
    | awk -v t="$ticks" -v s="$seconds" '{ printf "%s %.2f\n", $3, 100 * ($4 - $2) / (t * s) }' >"$work/threads"
sort -k2 -g -r "$work/threads" | awk '$2 > 0 { printf "  %-20s %6.2f %%\n", $1, $2 }'
awk '{ total += $2 } END { printf "  %-20s %6.2f %%\n", "total", total }' "$work/threads"
