#!/usr/bin/env bash
# Reruns the renderer against a user's folder that holds a rendered set with some files
# missing and one replaced by the user's own recording. Expects a throwaway HOME (run it
# through tests/with-test-env.sh).
#
#   test_rerun.sh <source tree> <folder with a complete rendered set>
#
# Checks: only the missing files are rendered, byte-identical to the first render; the
# user's file and every other file stay untouched; a second rerun changes nothing.
set -euo pipefail
src="$1"
rendered="$2"

case "$HOME" in
  /tmp/*|"${TMPDIR:-/tmp}"/*) ;;
  *) echo "refusing to run with the real HOME ($HOME)"; exit 2 ;;
esac

source "$src/scripts/folders.sh"
folder="$HOME/$BW_RECORDINGS_SUBFOLDER"
mkdir -p "$folder"
cp -p "$rendered"/*.wav "$folder"/

missing=(fullmix1.wav basspickdi.wav drumscymbalsm57.wav)
for name in "${missing[@]}"; do rm "$folder/$name"; done

# The user's own recording under a table name: a different format and length on purpose.
rm "$folder/drums1.wav"
sox -R -n -r 48000 -b 24 -c 1 "$folder/drums1.wav" synth 2 sine 330 vol 0.3
user_sum=$(sha256sum "$folder/drums1.wav" | cut -d' ' -f1)

snapshot() { (cd "$folder" && find . -type f -printf '%p %s %T@\n' | sort); }
before=$(snapshot)

fail=0
"$src/scripts/render-recordings.sh" > "$HOME/rerun1.log"
cat "$HOME/rerun1.log"

for name in "${missing[@]}"; do
  if ! cmp -s "$folder/$name" "$rendered/$name"; then
    echo "FAIL $name was not rendered again byte for byte"; fail=1
  fi
done
if [ "$(sha256sum "$folder/drums1.wav" | cut -d' ' -f1)" != "$user_sum" ]; then
  echo "FAIL the user's drums1.wav was overwritten"; fail=1
fi
# Every file that was there before is still there, with the same size and time.
kept=$(snapshot | grep -v -F -e "./fullmix1.wav " -e "./basspickdi.wav " -e "./drumscymbalsm57.wav ")
if [ "$kept" != "$before" ]; then
  echo "FAIL files that were present changed:"; diff <(echo "$before") <(echo "$kept") || true; fail=1
fi
if [ "$(ls -A "$folder" | wc -l)" -ne 64 ]; then
  echo "FAIL the folder holds $(ls -A "$folder" | wc -l) entries, not the 64 recordings"; ls -A "$folder"; fail=1
fi

after=$(snapshot)
"$src/scripts/render-recordings.sh" > "$HOME/rerun2.log"
cat "$HOME/rerun2.log"
if [ "$(snapshot)" != "$after" ]; then
  echo "FAIL a rerun with every file present changed the folder"; fail=1
fi
if ! grep -q "All 64 recordings are present" "$HOME/rerun2.log"; then
  echo "FAIL a rerun with every file present did not say so"; fail=1
fi

[ "$fail" -eq 0 ] && echo "rerun checks passed"
exit "$fail"
