# A script caught in a loop made only of IFs leaves the engine responsive:
# the close box still asks the quit question, and SIGTERM still ends the
# program with status 0, the settings and the global save written.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/quit_lib.sh"
CLOSE=$4
# A copy of the demo whose first script is the loop (a loose script file
# wins over the archives).
cp -R "${DEMO:?}"/. "${WORK:?}/game/"
printf 'w: IF 3, 5, 1, w\n' > "$WORK/loop.src"
"$TOOL" assemble "$WORK/loop.src" "$WORK/game/START.vsc" >/dev/null
"$TOOL" install --no-dialog "$WORK/game" >/dev/null
prepare_written

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
source "$E2E_DIR/quit_lib.sh"
start_engine
# An engine caught in the loop would ignore SIGTERM: it must not outlive a
# failed check.
trap 'kill -KILL "$pid" 2>/dev/null || true' EXIT
ask_to_quit
give_until dialog_gone xdotool key --window "$wid" space || { echo "FAIL: Space did not take the question away" >&2; exit 1; }
kill -TERM "$pid"
ends_cleanly SIGTERM
INNER
run_in_display \
  || fail "the engine did not stay responsive in a loop of IFs"
check_written
echo "ok"
