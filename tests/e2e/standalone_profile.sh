#!/usr/bin/env bash
# The profile screen in the real standalone window: MY PROFILE opens it over the game, "< BACK"
# returns to the game, and the session countdown goes on from where it stood.
#
# Usage: standalone_profile.sh <standalone app> [folder for screenshots]
# Runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).
set -euo pipefail

app="$1"
shots="${2:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/standalone_helpers.sh"

start_app
log="$HOME/$BW_DATA_SUBFOLDER/BWRDebugLog.txt"

# Screenshots for the checks, also left for review when a folder is given.
grab()
{
    import -window root -crop "${editor_w}x${editor_h}+${ox}+${oy}" +repage "$work/$1.png" 2>/dev/null || fail "no screenshot"
    if [ -n "$shots" ]; then mkdir -p "$shots"; cp "$work/$1.png" "$shots/profile-$1.png"; fi
}

# Number of pixels that differ between two grabs inside a region given in editor pixels (w h x y).
differing()
{
    compare -metric AE "$work/$1.png[${3}x${4}+${5}+${6}]" "$work/$2.png[${3}x${4}+${5}+${6}]" null: 2>&1 >/dev/null | awk '{ print int($1) }' || true
}

timer_region="180 180 648 200"   # the session countdown's dial
buttons_region="370 40 653 100"  # JOURNEY and MY PROFILE
whole="1043 722 0 0"

sleep 1.2
grab game-1
sleep 2.2
grab game-2
[ "$(differing game-1 game-2 $timer_region)" -gt 0 ] || fail "the countdown does not run on the game screen"

# MY PROFILE.
click 938 120 1.0
grep -q '^onStatsButtonClick - End' "$log" || fail "MY PROFILE did not open the profile (log: $(tail -n 5 "$log"))"
grep -q '^StatsPage -- Constructor -- end' "$log" || fail "the profile page was not built"
grab profile
# The page covers the whole game screen: most of the picture changes.
[ "$(differing game-2 profile $whole)" -gt 200000 ] || fail "the profile does not cover the game screen"
[ "$(differing game-2 profile $buttons_region)" -gt 2000 ] || fail "the game's buttons still show over the profile"

# "< BACK".
click 110 37 0.4
grab back-1
[ "$(differing game-2 back-1 $buttons_region)" -lt 200 ] || fail "BACK did not return to the game screen"
# Only what changes in play (the countdown, the menus' placeholders) may differ.
[ "$(differing game-2 back-1 $whole)" -lt 40000 ] || fail "the game screen is not back"
sleep 2.2
grab back-2
[ "$(differing back-1 back-2 $timer_region)" -gt 0 ] || fail "the countdown does not go on after BACK"

echo "PASS: MY PROFILE opened the profile, < BACK returned to the game and the countdown went on"
