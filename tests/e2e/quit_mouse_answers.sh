# The quit question answered by clicks whose place decides: a click on "no"
# keeps the game running, a click on "yes" ends it with status 0, the
# settings and the global save written. The pointer is first moved away, so
# that only a click read where the pointer is now can hit a button.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/quit_lib.sh"
CLOSE=$4
install_game
prepare_written

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
source "$E2E_DIR/quit_lib.sh"
start_engine
xdotool mousemove --window "$wid" 40 40

ask_to_quit
give_until dialog_gone click_at 928 356 1 || { echo "FAIL: a click on no did not take the question away" >&2; exit 1; }

# Away from "no", whose highlight would hide the question from dialog_shown.
xdotool mousemove --window "$wid" 40 40
ask_to_quit
click_yes
INNER
run_in_display \
  || fail "the player could not answer the quit question by mouse"
check_written
echo "ok"
