# The close box asks the quit question: a right click keeps the game
# running; asked again, Down moves the answer to yes (no answer is chosen
# for a close box) and Enter ends the program with status 0, the settings
# and the global save written.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/quit_lib.sh"
CLOSE=$4
install_game
prepare_written

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
source "$E2E_DIR/quit_lib.sh"
start_engine
sleep 2

ask_to_quit
give_until dialog_gone click_at 300 100 3 || { echo "FAIL: the right button did not take the question away" >&2; exit 1; }

ask_to_quit
give_until yes_chosen xdotool key --window "$wid" Down || { echo "FAIL: Down did not choose yes" >&2; exit 1; }
xdotool key --window "$wid" Return
ends_cleanly
INNER
run_in_display \
  || fail "the player could not cancel with the mouse and quit"
check_written
echo "ok"
