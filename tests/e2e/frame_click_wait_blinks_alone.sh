# At a click wait the message window stands still but for the blinking
# click-wait icon: every picture of the window taken while the reader waits
# differs from the first only inside the icon's cell (the scene above may
# animate), and the icon does blink. A click then brings the next message
# into the window.
source "$(dirname "$0")/lib.sh"
install_game
# The window at (184, 545); the icon's 72x68 cell at (184 + 713, 545 + 87).
place_message_window

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
MSG_Y=545
source "$E2E_DIR/message_window_lib.sh"

# The pixels of two pictures that differ beyond the noise; over the message
# window of two whole pictures without the icon's cell (in the
# window at (713, 87), a pixel of slack for the scaling).
differs() {
  local n
  n=$(compare -metric AE -fuzz 8% "$1" "$2" null: 2>&1 || true)
  echo "${n%% *}"
}
window_without_icon() {
  convert "$1" -crop 912x175+184+545 +repage -fill black -draw 'rectangle 712,86 786,156' "$2"
}
differs_outside_icon() {
  window_without_icon "$1" "$WORK/a-out.png"
  window_without_icon "$2" "$WORK/b-out.png"
  differs "$WORK/a-out.png" "$WORK/b-out.png"
}

settle "$WORK/typed.png"
# The wait has begun once the window has come to rest: five pictures in a
# row agree outside the icon (up to 30 s).
full "$WORK/first.png"
still=0
for _ in $(seq 100); do
  alive
  sleep 0.2
  full "$WORK/now.png"
  if [ "$(differs_outside_icon "$WORK/first.png" "$WORK/now.png")" = 0 ]; then
    still=$((still + 1))
  else
    still=0
    mv "$WORK/now.png" "$WORK/first.png"
  fi
  [ "$still" -ge 5 ] && break
done
[ "$still" -ge 5 ] || { echo "FAIL: the window did not come to rest at the click wait" >&2; exit 1; }
# From then on only the icon changes, and it does blink.
blinked=0
for i in $(seq 15); do
  alive
  full "$WORK/now.png"
  out=$(differs_outside_icon "$WORK/first.png" "$WORK/now.png")
  convert "$WORK/first.png" -crop 912x175+184+545 +repage "$WORK/a-win.png"
  convert "$WORK/now.png" -crop 912x175+184+545 +repage "$WORK/b-win.png"
  all=$(differs "$WORK/a-win.png" "$WORK/b-win.png")
  echo "picture $i: $all pixels of the window differ, $out outside the icon" >&2
  [ "$out" = 0 ] || { echo "FAIL: at the click wait the window changed outside the icon" >&2; exit 1; }
  [ "$all" -gt 0 ] && blinked=1
  sleep 0.1
done
[ "$blinked" = 1 ] || { echo "FAIL: the click-wait icon did not blink" >&2; exit 1; }

# A click brings the next message into the window.
xdotool mousemove --window "$wid" 640 300 click 1
ok=0
for _ in $(seq 15); do
  sleep 1
  alive
  shoot "$WORK/next.png"
  [ "$(changed "$WORK/typed.png" "$WORK/next.png")" -gt 1000 ] && { ok=1; break; }
done
[ "$ok" = 1 ] || { echo "FAIL: the click did not bring the next message" >&2; exit 1; }
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the window at the click wait did not stand still but for its icon"
echo "ok"
