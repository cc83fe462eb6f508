# Helpers of the saved-games checks, run inside the virtual display after
# message_window_lib.sh: the save files in the save folder, the script
# position a save holds, and whole pictures compared.
# shellcheck shell=bash

FOLDER=""
# The save file $1 ("save101", "asave2": the name without its extension)
# when it is written whole, else nothing (status 1). A save is written
# beside its file as "<file>.tmp" first.
save_file() {
  [ -z "$FOLDER" ] && FOLDER=$(find "$XDG_DATA_HOME" -mindepth 2 -maxdepth 2 -type d | head -1)
  [ -n "$FOLDER" ] || return 1
  local f; f=$(ls "$FOLDER"/"$1".* 2>/dev/null | grep -v '\.tmp$' | head -1 || true)
  [ -n "$f" ] && [ ! -e "$f.tmp" ] || return 1
  echo "$f"
}
# Waits up to 30 s for the save file $1 written whole.
wait_for_save() {
  local end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ]; do
    alive
    save_file "$1" && return 0
    sleep 0.1
  done
  echo "FAIL: no $1" >&2
  exit 1
}
# The script name and position a save holds: 21 bytes from the 5th byte
# of its body, which is the file's last 2,051,433 bytes.
position() {
  local size; size=$(stat -c %s "$1")
  od -An -tx1 -j $((size - 2051433 + 4)) -N 21 "$1" | tr -d ' \n'
}
# Pixels that differ between two whole pictures. The lamp's flame and the
# text-wait mark animate (a loaded animation starts again from its first
# frame), so a few thousand pixels may differ in a picture that is the same.
full_diff() {
  local n
  n=$(compare -metric AE -fuzz 20% "$1" "$2" null: 2>&1 || true)
  echo "${n%% *}"
}
SAME=3000
