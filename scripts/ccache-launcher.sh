#!/bin/sh
# Compiler launcher: ccache with paths rewritten relative to the checkout's parent folder,
# so that several checkouts (and CI's fresh clone) share one cache.
base="$(cd "$(dirname "$0")/../.." && pwd)"
# Precompiled headers are cached only with these (ccache hashes the header itself instead).
CCACHE_BASEDIR="$base" CCACHE_NOHASHDIR=1 CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime \
    exec ccache "$@"
