# The save/load screen with real clicks: F2 opens the save screen at the
# first message and a click on slot 3 saves there at once; two messages
# later slot 3 is clicked again, the overwrite question is answered yes,
# and the slot's place shows the new save's thumbnail and date. Further on,
# F3 opens the load screen, a click on slot 3 and yes on the load question
# bring the game back to the message it was saved at.
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"
FOLDER=""

# Picture coordinates to the window's.
at() { echo "$(($1 * WIDTH / 1280)) $(($2 * HEIGHT / 720))"; }
click_at() { xdotool mousemove --window "$wid" $(at "$1" "$2") click "${3:-1}"; }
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
# Waits up to 10 s for save 3 written whole and different from $1.
wait_save3() {
  for _ in $(seq 100); do
    alive
    [ -z "$FOLDER" ] && FOLDER=$(find "$XDG_DATA_HOME" -mindepth 2 -maxdepth 2 -type d | head -1)
    local f; f=$(ls "$FOLDER"/save003.* 2>/dev/null | head -1 || true)
    if [ -n "$f" ] && [ ! -e "$f.tmp" ] && [ "$(md5sum < "$f")" != "$1" ]; then echo "$f"; return 0; fi
    sleep 0.1
  done
  echo "FAIL: slot 3 was not saved" >&2
  exit 1
}
# Advances to the next message: clicks (one every 3 s) until the window's
# text differs from picture $1, then waits for it to settle into $2.
next_message() {
  for i in $(seq 60); do
    alive
    [ $((i % 15)) = 1 ] && click_at 640 300
    sleep 0.2
    shoot "$WORK/msg.png"
    [ "$(changed "$1" "$WORK/msg.png")" -gt 500 ] && { settle "$2"; return 0; }
  done
  echo "FAIL: the story did not go on" >&2
  exit 1
}
# The answer yes of the confirmation dialog, once it has come up over
# picture $1.
answer_yes() {
  under=$1
  wait_picture '[ "$(differ "$under" "$WORK/now.png" 600x100+600+320)" -gt 5000 ]' ||
    { echo "FAIL: no question" >&2; exit 1; }
  click_at 728 356
}
# The slot places: position 3 (slot 3) and position 4, whose date shows
# dashes while slot 4 is empty.
THUMB3=160x89+182+329
LINES3=300x44+364+362
DATE3=150x18+392+335
DATE4=150x18+392+455

settle "$WORK/m1.png"
xdotool key --window "$wid" F2
wait_picture '[ "$(form "$WORK/now.png")" = save ]' || { echo "FAIL: F2 did not open the save screen" >&2; exit 1; }
cp "$WORK/now.png" "$WORK/empty.png"
click_at 460 370
first=$(wait_save3 none)
first_sum=$(md5sum < "$first")
wait_picture '[ "$(differ "$WORK/empty.png" "$WORK/now.png" "$THUMB3")" -gt 3000 ]' ||
  { echo "FAIL: the first save's thumbnail is not shown" >&2; exit 1; }

# Back to the story, two messages on.
click_at 640 300 3
wait_picture '[ "$(form "$WORK/now.png")" = none ]' || { echo "FAIL: the right click did not close the screen" >&2; exit 1; }
shoot "$WORK/m1b.png"
next_message "$WORK/m1b.png" "$WORK/m2.png"
next_message "$WORK/m2.png" "$WORK/m3.png"

# Slot 3 again: the overwrite question, answered yes.
xdotool key --window "$wid" F2
wait_picture '[ "$(form "$WORK/now.png")" = save ]' || { echo "FAIL: F2 did not open the save screen again" >&2; exit 1; }
cp "$WORK/now.png" "$WORK/before.png"
click_at 460 370
answer_yes "$WORK/before.png"
wait_save3 "$first_sum" >/dev/null
wait_picture '[ "$(form "$WORK/now.png")" = save ] && [ "$(differ "$WORK/before.png" "$WORK/now.png" "$LINES3")" -gt 100 ]' ||
  { echo "FAIL: the new save's message is not shown" >&2; exit 1; }
# The thumbnail in slot 3's place is a picture, not the empty box; its
# date is written where the empty slot 4 shows dashes.
[ "$(differ "$WORK/empty.png" "$WORK/now.png" "$THUMB3")" -gt 3000 ] || { echo "FAIL: no thumbnail in slot 3" >&2; exit 1; }
[ "$(differ "$WORK/now.png" "$WORK/now.png" "$DATE3" "$DATE4")" -gt 40 ] ||
  { echo "FAIL: slot 3 shows no date" >&2; exit 1; }

# On past the saved message, then the load screen brings it back.
click_at 640 300 3
wait_picture '[ "$(form "$WORK/now.png")" = none ]' || { echo "FAIL: the right click did not close the screen" >&2; exit 1; }
next_message "$WORK/m3.png" "$WORK/m4.png"
xdotool key --window "$wid" F3
wait_picture '[ "$(form "$WORK/now.png")" = load ]' || { echo "FAIL: F3 did not open the load screen" >&2; exit 1; }
cp "$WORK/now.png" "$WORK/before.png"
click_at 460 370
answer_yes "$WORK/before.png"
for _ in $(seq 100); do
  alive
  shoot "$WORK/loaded.png"
  [ "$(changed "$WORK/m3.png" "$WORK/loaded.png")" -lt 200 ] && break
  sleep 0.2
done
[ "$(changed "$WORK/m3.png" "$WORK/loaded.png")" -lt 200 ] || { echo "FAIL: the saved message is not back" >&2; exit 1; }
full "$WORK/now.png"
[ "$(form "$WORK/now.png")" = none ] || { echo "FAIL: the load screen stayed open" >&2; exit 1; }
# The engine ends and has written its files before the folder goes.
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
echo ok
INNER
run_in_display
