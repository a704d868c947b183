# Sourced by the scripts: the data and recordings folders, from resources/folders.txt.
_bw_folders_file="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/resources/folders.txt"
BW_DATA_SUBFOLDER="$(sed -n 's/^data=//p' "$_bw_folders_file")"
BW_RECORDINGS_SUBFOLDER="$(sed -n 's/^recordings=//p' "$_bw_folders_file")"
