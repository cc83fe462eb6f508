# The close box asks the quit question over the game: Space keeps the game
# running; asked again, Left chooses yes and Enter ends the program with
# status 0, the settings and the global save written.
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
give_until dialog_gone xdotool key --window "$wid" space || { echo "FAIL: Space did not take the question away" >&2; exit 1; }

ask_to_quit
wait_for 'xdotool key --window "$wid" Left; yes_chosen' 20 || { echo "FAIL: Left did not choose yes" >&2; exit 1; }
xdotool key --window "$wid" Return
ends_cleanly
INNER
run_in_display \
  || fail "the player could not quit with the keys"
check_written
echo "ok"
