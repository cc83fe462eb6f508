# Skipping on the demo's first message, which was never read: with the
# installed "SkipType" 1, F7 leaves the unread message in place, while a
# held Ctrl skips it (the held key goes through unread text).
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
"${ENGINE[@]}" &
pid=$!
wid=$(timeout 10 xdotool search --sync --onlyvisible --class brevalon_t | head -1) || true
[ -n "$wid" ] || { echo "FAIL: no window" >&2; exit 1; }
eval "$(xdotool getwindowgeometry --shell "$wid")"
source "$E2E_DIR/message_window_lib.sh"

settle "$WORK/m1.png"

# F7 skips only text read before: the first message stays.
xdotool mousemove --window "$wid" 640 300
xdotool key --window "$wid" F7
sleep 2
alive
shoot "$WORK/f7.png"
[ "$(changed "$WORK/m1.png" "$WORK/f7.png")" -lt 20 ] || { echo "FAIL: F7 skipped unread text" >&2; exit 1; }

# A held Ctrl goes through unread text.
xdotool keydown --window "$wid" Control_L
sleep 1
xdotool keyup --window "$wid" Control_L
sleep 1
alive
shoot "$WORK/ctrl.png"
[ "$(changed "$WORK/m1.png" "$WORK/ctrl.png")" -gt 1000 ] || { echo "FAIL: a held Ctrl did not skip" >&2; exit 1; }

kill -TERM "$pid"
wait "$pid"
INNER
export BREVALON WORK ENGINE_DEF="$(declare -p ENGINE)"
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1920x1080x24" bash -c 'eval "$ENGINE_DEF"; source "$0"' "$WORK/run.sh" \
  || fail "skipping on unread text"
echo "ok"
