# Pictures of the demo's save/load screen under Xvfb, for the scripts that
# run the engine inside xvfb-run after message_window_lib.sh (full, WORK,
# pid and the window's geometry).

# The accent band under the screen's buttons over its dark base: teal on
# the save screen, amber on the load screen; anything else is no save/load
# screen.
form() {
  local rgb dark
  rgb=$(convert "$1" -crop 400x3+400+67 +repage -format '%[fx:round(mean.r*255)] %[fx:round(mean.b*255)]' info:)
  dark=$(convert "$1" -crop 60x300+20+100 +repage -colorspace Gray -format '%[fx:round(mean*255)]' info:)
  local r=${rgb% *} b=${rgb#* }
  if [ "$dark" -gt 40 ]; then echo none
  elif [ "$r" -lt 90 ] && [ "$b" -gt 140 ]; then echo save
  elif [ "$r" -gt 170 ] && [ "$b" -lt 100 ]; then echo load
  else echo none; fi
}
# Pixels that differ between region $3 of picture $1 and region $4 (or
# the same region) of picture $2.
differ() {
  convert "$1" -crop "$3" +repage "$WORK/d1.png"
  convert "$2" -crop "${4:-$3}" +repage "$WORK/d2.png"
  local n
  n=$(compare -metric AE -fuzz 10% "$WORK/d1.png" "$WORK/d2.png" null: 2>&1 || true)
  echo "${n%% *}"
}
# Waits up to 20 s until the whole picture passes the test $1 and has come
# to rest (two pictures 0.3 s apart agree above the message window's
# click-wait icon); the last picture is $WORK/now.png.
wait_picture() {
  full "$WORK/prev.png"
  for _ in $(seq 66); do
    alive
    sleep 0.3
    full "$WORK/now.png"
    if eval "$1" && [ "$(differ "$WORK/prev.png" "$WORK/now.png" 1280x600+0+0)" -lt 50 ]; then return 0; fi
    mv "$WORK/now.png" "$WORK/prev.png"
  done
  return 1
}
# The answer yes of the confirmation dialog, once it has come up over
# picture $1.
answer_yes() {
  under=$1
  wait_picture '[ "$(differ "$under" "$WORK/now.png" 600x100+600+320)" -gt 5000 ]' ||
    { echo "FAIL: no question" >&2; exit 1; }
  click_at 728 356 1
}
# The slot places: position 3 (slot 3) and position 4, whose date shows
# dashes while slot 4 is empty.
THUMB3=160x89+182+329
LINES3=300x44+364+362
DATE3=150x18+392+335
DATE4=150x18+392+455

# The save folder, once the first save has made it.
FOLDER=""
# Waits up to 10 s for save 3 written whole and different from $1.
wait_save3() {
  for _ in $(seq 100); do
    alive
    [ -z "$FOLDER" ] && FOLDER=$(find "$XDG_DATA_HOME" -mindepth 2 -maxdepth 2 -type d | head -1)
    # The save itself, not the temporary file it is written to first.
    local f; f=$(ls "$FOLDER"/save003.* 2>/dev/null | grep -v '\.tmp$' | head -1 || true)
    if [ -n "$f" ] && [ ! -e "$f.tmp" ] && [ "$(md5sum < "$f")" != "$1" ]; then echo "$f"; return 0; fi
    sleep 0.1
  done
  echo "FAIL: slot 3 was not saved" >&2
  exit 1
}
