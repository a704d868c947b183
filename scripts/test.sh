#!/usr/bin/env bash
# Builds everything and runs every test. Each test program runs with HOME pointed at a fresh
# temporary folder and, without a display, under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/build.sh

BUILD_DIR="${BANDWRIGHT_BUILD_DIR:-build}"
ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 1500
