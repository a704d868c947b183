#!/usr/bin/env bash
# Fetches JUCE 8.0.6 as Debian's source package and unpacks it into a cache folder
# outside the build tree. Prints the tree's path. Reuses the tree when already there.
#
# The archive address is read from this machine's apt configuration; apt verifies the
# signed Release file and the package hashes, so the download is checked.
set -euo pipefail

JUCE_DEB_VERSION="8.0.6+ds-2"
CACHE_ROOT="${BANDWRIGHT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/bandwright}"
TREE="$CACHE_ROOT/juce-$JUCE_DEB_VERSION"

if [ -f "$TREE/CMakeLists.txt" ] && [ -d "$TREE/modules/juce_animation" ]; then
  echo "$TREE"
  exit 0
fi

archive_uri() {
  local uri=""
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # First stanza listing a Debian suite (not the security archive).
    uri=$(awk '
      /^[[:space:]]*$/ { if (u != "" && s ~ /bookworm|trixie|stable/ && s !~ /security/) { print u; exit } u=""; s="" }
      /^URIs:/ { u=$2 }
      /^Suites:/ { s=$0 }
      END { if (u != "" && s ~ /bookworm|trixie|stable/ && s !~ /security/) print u }' "$f" | head -n1)
    [ -n "$uri" ] && break
  done
  if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
    uri=$(sed -n 's|^deb[^ ]* \(\[[^]]*\] \)\{0,1\}\([a-z]*://[^ ]*\) [a-z]*[ -].*|\2|p' /etc/apt/sources.list \
          | grep -v security | head -n1)
  fi
  echo "$uri"
}

ARCHIVE=$(archive_uri)
if [ -z "$ARCHIVE" ]; then
  echo "fetch-juce: no Debian archive found in the apt configuration" >&2
  exit 1
fi

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/etc/sources.list.d" "$WORK/lists/partial" "$WORK/cache/archives/partial" "$WORK/src"
echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $ARCHIVE trixie main" > "$WORK/etc/sources.list"

APT_OPTS=(
  -o "Dir::Etc::sourcelist=$WORK/etc/sources.list"
  -o "Dir::Etc::sourceparts=$WORK/etc/sources.list.d"
  -o "Dir::State::Lists=$WORK/lists"
  -o "Dir::Cache=$WORK/cache"
  -o "APT::Sandbox::User=root"
  -o "Debug::NoLocking=1"
)

apt-get "${APT_OPTS[@]}" -qq update >&2
(cd "$WORK/src" && apt-get "${APT_OPTS[@]}" -qq source --download-only "juce=$JUCE_DEB_VERSION" >&2)

mkdir -p "$CACHE_ROOT"
rm -rf "$TREE.partial"
dpkg-source -x "$WORK/src/juce_$JUCE_DEB_VERSION.dsc" "$TREE.partial" >&2
mv "$TREE.partial" "$TREE"
echo "$TREE"
