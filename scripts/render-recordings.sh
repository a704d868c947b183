#!/usr/bin/env bash
# Renders the looping recordings Bandwright plays into
#   ~/Music/Audio Music Apps/Plug-In Settings/Bandwright/
# from the free General MIDI banks installed by scripts/install-deps.sh.
# Only missing files are rendered: your own recordings with the same names stay.
#
#   scripts/render-recordings.sh            render what is missing
#   scripts/render-recordings.sh --force    render every file again, replacing existing ones
#   scripts/render-recordings.sh --dest DIR render into another folder
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# Debian's own Python: the tools need nothing beyond its standard library.
exec /usr/bin/python3 -B "$here/../tools/recordings/render.py" "$@"
