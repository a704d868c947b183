#!/usr/bin/env bash
# Installs what the build needs, then configures and builds everything (plug-ins, standalone
# app, tests, benchmarks) into build/ (or $BANDWRIGHT_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

BUILD_DIR="${BANDWRIGHT_BUILD_DIR:-build}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$BUILD_DIR" --parallel "$(nproc)"
