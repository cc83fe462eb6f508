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
source "$E2E_DIR/save_screen_lib.sh"

# Picture coordinates to the window's.
at() { echo "$(($1 * WIDTH / 1280)) $(($2 * HEIGHT / 720))"; }
click_at() { xdotool mousemove --window "$wid" $(at "$1" "$2") click "${3:-1}"; }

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
