# Skipping on the demo's first message, which was never read: with the
# installed "SkipType" 1, F7 leaves the unread message in place, while a
# held Ctrl skips it (the held key goes through unread text).
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

settle "$WORK/m1.png"

# F7 skips only text read before: the first message stays.
xdotool mousemove --window "$wid" 640 300
xdotool key --window "$wid" F7
sleep 2
alive
shoot "$WORK/f7.png"
[ "$(changed "$WORK/m1.png" "$WORK/f7.png")" -lt 20 ] || { echo "FAIL: F7 skipped unread text" >&2; exit 1; }

# A held Ctrl goes through unread text: while it is held, the window
# leaves the first message (looked at while the key is down, since the
# skip soon goes round the whole demo and comes back to it).
skip_held "$WORK/m1.png" || { echo "FAIL: a held Ctrl did not skip" >&2; exit 1; }

kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "skipping on unread text"
echo "ok"
