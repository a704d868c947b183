#!/bin/sh
# Compiler launcher: ccache with paths rewritten relative to the checkout's parent folder,
# so that several checkouts (and CI's fresh clone) share one cache.
base="$(cd "$(dirname "$0")/../.." && pwd)"
CCACHE_BASEDIR="$base" CCACHE_NOHASHDIR=1 exec ccache "$@"
