#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the asset renderers need.
# Safe to run again: packages already present are skipped without touching apt.
set -euo pipefail

PACKAGES=(
  # build
  build-essential cmake ninja-build ccache pkg-config dpkg-dev clang-format-14
  libasound2-dev libjack-jackd2-dev libcurl4-openssl-dev libflac-dev libfontconfig1-dev
  libfreetype-dev libgl-dev libjpeg-dev libpng-dev libvorbis-dev libx11-dev libxcursor-dev
  libxext-dev libxinerama-dev libxrandr-dev libxrender-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # fuzz targets and sanitizer builds (clang's libFuzzer and sanitizer runtimes)
  clang-14 libclang-rt-14-dev libfuzzer-14-dev
  # gapless MP3 decoding for the user's own files
  libmpg123-dev
  # the reference resampler the loop resampler is measured against (tests only)
  libsoxr-dev
  # BS.1770 loudness (level matching, the user's own files, and the tests' meter)
  libebur128-dev
  # hosts and display for tests
  xvfb xauth xdotool x11-utils imagemagick jackd2 lilv-utils jalv
  # the desktop entry's check
  desktop-file-utils
  # artwork and font
  librsvg2-bin fontconfig python3-fonttools python3-brotli
  # recordings
  fluidsynth fluid-soundfont-gm musescore-general-soundfont sox
  # MP3 fixtures with a gapless header for the import tests
  lame
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The font script needs npm; the machine's Node.js usually brings it, Debian's npm only when it does not.
if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
