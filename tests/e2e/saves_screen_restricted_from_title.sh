# The load screen opened from the title's settings is restricted: the game
# starts at a quick save and then the demo's title, whose settings choice
# opens the settings screen; its load button opens the load screen. There
# the back button does nothing (no scene lies behind the title), and the
# return-to-title button takes the screen away at once, without the
# question it asks in a game, back to the title's picture.
source "$(dirname "$0")/lib.sh"
install_demo_with_start <<'SRC'
start:
    QUICK-SAVE
    GOTO-SCRIPT "title"
SRC

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"
source "$E2E_DIR/save_screen_lib.sh"

# The title picture's purple band at (60, 150), above where a question
# would lie.
title_band() {
  local r g b
  read -r r g b <<< "$(pixel "$1" 60 150)"
  [ "$r" -gt 60 ] && [ "$r" -lt 120 ] && [ "$g" -lt 60 ] && [ "$b" -gt 90 ] && [ "$b" -lt 150 ]
}
# Clicks at (x, y) once a second, up to 40 s, until the picture passes
# the test $3, so that a loaded machine loses no click.
click_until() {
  local end=$((SECONDS + 40))
  while :; do
    full "$WORK/now.png"
    eval "$3" && return 0
    [ "$SECONDS" -lt "$end" ] || { echo "FAIL: clicks at $1, $2 did not lead to $3" >&2; exit 1; }
    alive
    click_at "$1" "$2" 1
    sleep 1
  done
}

wait_picture 'title_band "$WORK/now.png"' || { echo "FAIL: the title did not show" >&2; exit 1; }
cp "$WORK/now.png" "$WORK/title.png"
# The title's third row (settings), then the settings' load button, which
# is drawn where the title shows its sky.
click_until 640 330 '[ "$(differ "$WORK/title.png" "$WORK/now.png" 110x40+450+30)" -gt 1000 ]'
click_until 505 50 '[ "$(form "$WORK/now.png")" = load ]'
wait_picture '[ "$(form "$WORK/now.png")" = load ]' || { echo "FAIL: the load screen did not settle" >&2; exit 1; }

# Back to the scene (28) is not offered: the screen stays.
click_at 1135 697 1
sleep 3
wait_picture '[ "$(form "$WORK/now.png")" = load ]' || { echo "FAIL: the back button closed the load screen" >&2; exit 1; }
# Return to the title (27) closes the screen without a question.
click_at 975 697 1
wait_picture 'title_band "$WORK/now.png"' || { echo "FAIL: the return button did not go back to the title at once" >&2; exit 1; }
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
echo ok
INNER
run_in_display
