# SIGTERM while the start-up dialog is open cancels the dialog: the engine
# ends with status 0 and never opens its window.
source "$(dirname "$0")/lib.sh"
"$TOOL" install "$DEMO" >/dev/null

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
"${ENGINE[@]}" &
pid=$!
dialog=$(timeout 30 xdotool search --sync --onlyvisible --classname '^brevalon$' | head -1) || true
[ -n "$dialog" ] || { echo "FAIL: no start-up dialog" >&2; exit 1; }
kill -TERM "$pid"
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the engine kept running after SIGTERM" >&2
  kill -KILL "$pid"
  exit 1
fi
set +e
wait "$pid"
status=$?
set -e
[ "$status" -eq 0 ] || { echo "FAIL: exit status $status" >&2; exit 1; }
INNER
run_in_display || fail "SIGTERM did not cancel the start-up dialog"
echo "ok"
