#!/usr/bin/env bash
# Runs one fuzz target for CTest.
#   run-fuzzer.sh replay TARGET CORPUS REGRESSIONS          every committed input once
#   run-fuzzer.sh fuzz   TARGET CORPUS REGRESSIONS SECONDS  fuzzing from them for SECONDS
# New inputs go to a temporary folder, never into the committed corpus; a crash leaves its
# input beside the target's program ("crash-…"), to be committed under regressions/.
set -euo pipefail

mode="$1" target="$2" corpus="$3" regressions="$4"
inputs=("$corpus")
[ -d "$regressions" ] && inputs+=("$regressions") # a target without crashes found yet has none
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The targets write their files under a HOME of their own.
export HOME="$work/home" TMPDIR="$work"
mkdir -p "$HOME"

# A minute per input: slow enough never to fail on a busy machine, and a hang still ends the run.
common=(-rss_limit_mb=2048 -timeout=60 "-artifact_prefix=$(dirname "$target")/$(basename "$target")-")

case "$mode" in
  replay)
    # With -runs=0 libFuzzer runs every input of the folders once and stops.
    "$target" "${common[@]}" -runs=0 "${inputs[@]}"
    ;;
  fuzz)
    mkdir -p "$work/new"
    "$target" "${common[@]}" -max_total_time="$5" -print_final_stats=1 "$work/new" "${inputs[@]}"
    ;;
  *)
    echo "usage: $0 replay|fuzz TARGET CORPUS REGRESSIONS [SECONDS]" >&2
    exit 2
    ;;
esac
