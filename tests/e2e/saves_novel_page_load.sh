# A game loaded on the whole-screen page. The demo's chapter in novel mode
# starts with an autosave ("asave3"), made once the page is switched on and
# before its first message. F3 while that message types, the load screen's
# last page and its newest autosave, and yes: the loaded game
# sets the same message on the page again (now as read text), its name on
# the first row and its text on the three rows below, with nothing over
# the name.
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"
source "$E2E_DIR/tour_lib.sh"
source "$E2E_DIR/save_screen_lib.sh"
source "$E2E_DIR/saves_lib.sh"
source "$E2E_DIR/novel_page_lib.sh"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# The first message alone on the page: its name and three rows, counted
# by the counter $1 (after the load the message counts as read).
first_message() {
  # shellcheck disable=SC2086
  page_settled "$1" && rows_full 0 3 $counts && rows_empty 4 14 $counts
}

reach_novel_page
wait_for_save asave3 >/dev/null
# F3 while the message types: the page holds its name row.
xdotool key --window "$wid" F3
wait_picture '[ "$(form "$WORK/now.png")" = load ]' || fail "F3 did not open the load screen"
click_at 124 644 1
# The newest autosave's thumbnail at position 0 differs from the empty box
# of position 4.
wait_picture '[ "$(differ "$WORK/now.png" "$WORK/now.png" 160x89+182+89 160x89+182+569)" -gt 3000 ]' ||
  fail "the load screen's last page does not show the autosave"
cp "$WORK/now.png" "$WORK/page9.png"
click_at 460 130 1
answer_yes "$WORK/page9.png"
wait_for 'full "$WORK/now.png"; [ "$(form "$WORK/now.png")" = none ]' 20 || fail "the load screen stayed open"
wait_for "first_message read_row_counts" 30 || fail "after the load the message's name and rows are not in their places: $counts"
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
echo ok
INNER
run_in_display
