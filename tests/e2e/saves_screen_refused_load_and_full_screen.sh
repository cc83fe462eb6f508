# The load screen keeps everything when a load is refused and when the
# display is made anew: after a save into slot 3 from the save screen, a
# broken file is put in slot 4; on the load screen a click on slot 4 and
# yes on the question bring the message box of the refusal, and once it is
# answered the load screen is still open with slot 3's thumbnail and both
# files untouched. F5 then switches to full screen and back with the load
# screen open: each time the screen comes back whole, slot 3's thumbnail
# included.
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
W0=$WIDTH
H0=$HEIGHT
source "$E2E_DIR/message_window_lib.sh"
source "$E2E_DIR/save_screen_lib.sh"

settle "$WORK/m1.png"
xdotool key --window "$wid" F2
wait_picture '[ "$(form "$WORK/now.png")" = save ]' || { echo "FAIL: F2 did not open the save screen" >&2; exit 1; }
cp "$WORK/now.png" "$WORK/empty.png"
click_at 460 370 1
save3=$(wait_save3 none)
wait_picture '[ "$(differ "$WORK/empty.png" "$WORK/now.png" "$THUMB3")" -gt 3000 ]' ||
  { echo "FAIL: the save's thumbnail is not shown" >&2; exit 1; }
click_at 640 300 3
wait_picture '[ "$(form "$WORK/now.png")" = none ]' || { echo "FAIL: the right click did not close the screen" >&2; exit 1; }

# Slot 4 holds a file that is no save of this game.
save4="${save3%003.*}004.${save3##*.}"
printf 'a file of another game, not a save' > "$save4"
sum3=$(md5sum < "$save3")
sum4=$(md5sum < "$save4")
xdotool key --window "$wid" F3
wait_picture '[ "$(form "$WORK/now.png")" = load ]' || { echo "FAIL: F3 did not open the load screen" >&2; exit 1; }
cp "$WORK/now.png" "$WORK/load.png"
click_at 460 490 1
answer_yes "$WORK/load.png"
# The refusal is told in a message box of the program's own class (the
# game's window is "brevalon_t").
box=$(timeout 30 xdotool search --sync --onlyvisible --classname '^brevalon$' | head -1) || true
[ -n "$box" ] || { echo "FAIL: no message box for the refused load" >&2; exit 1; }
timeout 10 xdotool windowfocus --sync "$box" || true
xdotool key Return
for _ in $(seq 100); do
  xdotool search --onlyvisible --classname '^brevalon$' >/dev/null 2>&1 || break
  sleep 0.1
done
# The box took the focus; the reader comes back to the game's window.
timeout 10 xdotool windowfocus --sync "$wid" || true
wait_picture '[ "$(form "$WORK/now.png")" = load ] && [ "$(differ "$WORK/load.png" "$WORK/now.png" "$THUMB3")" -lt 200 ]' ||
  { echo "FAIL: the load screen did not stay as it was after the refusal" >&2; exit 1; }
[ "$(md5sum < "$save3")" = "$sum3" ] || { echo "FAIL: slot 3's save changed" >&2; exit 1; }
[ "$(md5sum < "$save4")" = "$sum4" ] || { echo "FAIL: slot 4's file changed" >&2; exit 1; }
cp "$WORK/now.png" "$WORK/kept.png"

# F5 with the load screen open: to full screen and back. Scaled to the
# screen and back, the picture keeps its shapes, not every pixel's value;
# the switch puts the pointer at the centre, so the panel under it may
# change its look: slot 3's date and summary are found as their dark
# letters on whichever panel.
text_pixels() { convert "$1" -crop "$2" +repage -colorspace Gray -threshold 5% -format '%[fx:round((1-mean)*w*h)]' info:; }
texts_shown() { [ "$(text_pixels "$1" "$DATE3")" -gt 100 ] && [ "$(text_pixels "$1" "$LINES3")" -gt 200 ]; }
texts_shown "$WORK/kept.png" || { echo "FAIL: slot 3's texts are not found before the switch" >&2; exit 1; }
xdotool key --window "$wid" F5
wait_window_size full
wait_picture '[ "$(form "$WORK/now.png")" = load ] && [ "$(differ "$WORK/kept.png" "$WORK/now.png" "$THUMB3")" -lt 3000 ] &&
  texts_shown "$WORK/now.png"' ||
  { echo "FAIL: in full screen the load screen or slot 3's thumbnail and texts are not back" >&2; exit 1; }
xdotool key --window "$wid" F5
wait_window_size back
wait_picture '[ "$(form "$WORK/now.png")" = load ] && [ "$(differ "$WORK/kept.png" "$WORK/now.png" "$THUMB3")" -lt 200 ] &&
  texts_shown "$WORK/now.png"' ||
  { echo "FAIL: back in the window the load screen or slot 3's thumbnail and texts are not back" >&2; exit 1; }
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
echo ok
INNER
run_in_display
