# The engine starts on the demo under a virtual display, shows its window,
# keeps running, and closes cleanly, writing the global save of its exact
# size.
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
"${ENGINE[@]}" &
pid=$!
xdotool search --sync --onlyvisible --class brevalon_t >/dev/null &
finder=$!
for _ in $(seq 100); do kill -0 "$finder" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$finder" 2>/dev/null; then kill "$finder"; echo "FAIL: no window" >&2; exit 1; fi
sleep 1
kill -0 "$pid" || { echo "FAIL: the engine ended" >&2; exit 1; }
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the engine did not run and close cleanly"
save="$XDG_DATA_HOME/Tandrell/ブレヴァロン～体験版/save000"
[ -f "$save" ] || fail "no global save after shutdown"
[ "$(stat -c %s "$save")" -eq 1012261 ] || fail "global save has $(stat -c %s "$save") bytes"
echo "ok"
