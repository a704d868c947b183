#!/usr/bin/env bash
# The profile screen in the real standalone window: MY PROFILE opens it over the game, "< BACK"
# returns to the game, and the session countdown goes on.
#
# Usage: standalone_profile.sh <standalone app> [folder for screenshots]
# Runs under tests/with-test-env.sh (fresh HOME, Xvfb when there is no display).
set -euo pipefail

app="$1"
shots="${2:-}"
source "$(cd "$(dirname "$0")" && pwd)/standalone_lib.sh"

skip_tour
start_app
log="$HOME/$BW_DATA_SUBFOLDER/BWRDebugLog.txt"

# Regions in editor pixels (x y w h).
whole="0 0 $editor_w $editor_h"
timer="648 200 180 180"    # the session countdown's dial
buttons="653 100 370 40"   # JOURNEY and MY PROFILE

sleep 1.2
grab timer-1 $timer
sleep 2.2
grab timer-2 $timer
[ "$(pixels_changed timer-1 timer-2)" -gt 0 ] || fail "the countdown does not run on the game screen"
grab game $whole
grab game-buttons $buttons
shot profile-0-game

# MY PROFILE.
click 938 120 1.0
grep -q '^onStatsButtonClick - End' "$log" || fail "MY PROFILE did not open the profile (log: $(tail -n 5 "$log"))"
grep -q '^StatsPage -- Constructor -- end' "$log" || fail "the profile page was not built"
grab profile $whole
grab profile-buttons $buttons
shot profile-1-open
# The page covers the whole game screen: most of the picture changes, the game's buttons too.
[ "$(pixels_changed game profile)" -gt 200000 ] || fail "the profile does not cover the game screen"
[ "$(pixels_changed game-buttons profile-buttons)" -gt 2000 ] || fail "the game's buttons still show over the profile"

# "< BACK".
click 110 37 0.4
grab back $whole
grab back-buttons $buttons
grab timer-3 $timer
shot profile-2-back
[ "$(pixels_changed game-buttons back-buttons)" -lt 200 ] || fail "BACK did not return to the game screen"
# Only what changes in play (the countdown, the menus' placeholders) may differ.
[ "$(pixels_changed game back)" -lt 40000 ] || fail "the game screen is not back"
sleep 2.2
grab timer-4 $timer
[ "$(pixels_changed timer-3 timer-4)" -gt 0 ] || fail "the countdown does not go on after BACK"

echo "PASS: MY PROFILE opened the profile, < BACK returned to the game and the countdown went on"
