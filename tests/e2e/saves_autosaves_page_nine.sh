# The demo's autosaves on the load screen's last page. The story is played
# past its first choices: the scene tour and the chapter of the choices
# start with an autosave, a quick save follows the choices, and the chapter
# on the whole screen starts with an autosave, so the save folder holds
# "asave1", "asave2", "save101" and "asave3". F3 and a click on the last
# page's tab show the three autosaves (newest first) in the left column and
# the quick save at the top of the right column, each a picture where the
# positions without a file show their empty box. A click on the autosave
# before the choices and yes bring the game back to the message it was
# made at, the question of the first choice, and the game goes on to that
# choice.
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"
source "$E2E_DIR/tour_lib.sh"
# After the tour's helpers: its differ of regions is the one used here.
source "$E2E_DIR/save_screen_lib.sh"
source "$E2E_DIR/saves_lib.sh"
# A failure lists the save folder; KEEP_PICTURES, when set, names a folder
# that keeps the run's pictures.
fail() {
  echo "FAIL: $*" >&2
  ls -l "$FOLDER" >&2 || true
  [ -n "${KEEP_PICTURES:-}" ] && cp "$WORK"/*.png "$KEEP_PICTURES"/
  exit 1
}

# The thumbnail of page position $1: positions 0..4 down the left column,
# 5..9 down the right one.
thumb() { echo "160x89+$((182 + 530 * ($1 / 5)))+$((89 + 120 * ($1 % 5)))"; }
# Spread of the grey levels (0..1000) of region $2: a flat box gives 0.
spread() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:round(standard_deviation*1000)]' info:; }

settle "$WORK/m1.png"
xdotool mousemove --window "$wid" 640 100
take_next_choice 1
cp "$WORK/asked.png" "$WORK/question.png"
take_next_choice 2
# On through the last messages of the choices, a click every 3 s, until
# the quick save after them and the autosave of the next chapter have been
# written.
for i in $(seq 300); do
  alive
  save_file save101 >/dev/null && save_file asave3 >/dev/null && break
  [ $((i % 15)) = 1 ] && click_at 640 300 1
  sleep 0.2
done
for name in asave1 asave2 save101 asave3; do
  save_file "$name" >/dev/null || fail "no $name in the save folder"
done
save_file asave4 >/dev/null && fail "a fourth autosave before its chapter"

xdotool key --window "$wid" F3
wait_picture '[ "$(form "$WORK/now.png")" = load ]' || fail "F3 did not open the load screen"
click_at 124 644 1
# Autosaves 3, 2 and 1 at positions 0 to 2, the quick save at 5; positions
# 4 (autosave 4) and 9 (quick save 102) have no file.
filled() {
  local p
  for p in 0 1 2 5; do
    [ "$(differ "$WORK/now.png" "$WORK/now.png" "$(thumb "$p")" "$(thumb $((p < 5 ? 4 : 9)))")" -gt 3000 ] || return 1
    [ "$(spread "$WORK/now.png" "$(thumb "$p")")" -gt 20 ] || return 1
  done
}
wait_picture '[ "$(form "$WORK/now.png")" = load ] && filled' || fail "page 9 does not show the autosaves and the quick save"
cp "$WORK/now.png" "$WORK/page9.png"

# The autosave before the choices, loaded.
click_at 460 250 1
answer_yes "$WORK/page9.png"
wait_for 'full "$WORK/now.png"; [ "$(form "$WORK/now.png")" = none ]' 20 || fail "the load screen stayed open"
# The window's name and text above its buttons (the quick load button is
# enabled now).
wait_for 'shoot "$WORK/loaded.png"; [ "$(differ "$WORK/question.png" "$WORK/loaded.png" 640x110+70+20)" -lt 200 ]' 20 ||
  fail "the window does not show the question the autosave was made at"
wait_for 'rows_shown || { click_at 640 450 1; false; }' 30 || fail "the loaded game did not go on to its choice"
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
echo ok
INNER
run_in_display
