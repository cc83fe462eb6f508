# Clicks advance the demo's text, the right button hides the message window
# and shows it again, and a held Ctrl skips text that was read before.
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

# Light pixels: the window's panel is shown.
light() {
  convert "$1" -channel RGB -separate -evaluate-sequence min -threshold 47% -format '%[fx:round(mean*w*h)]' info:
}
click() { xdotool mousemove --window "$wid" 640 300 click "$1"; }

settle "$WORK/m1.png"
[ "$(light "$WORK/m1.png")" -gt 80000 ] || { echo "FAIL: no message window" >&2; exit 1; }

# Waits up to 10 s until the count of light pixels passes the test ($1 $2).
wait_light() {
  for _ in $(seq 50); do
    alive
    shoot "$WORK/w.png"
    [ "$(light "$WORK/w.png")" "$1" "$2" ] && return 0
    sleep 0.2
  done
  return 1
}

# The right button hides the window, and shows it again.
click 3
wait_light -lt 5000 || { echo "FAIL: the right button did not hide the window" >&2; exit 1; }
click 3
wait_light -gt 80000 || { echo "FAIL: the right button did not show the window" >&2; exit 1; }

# A click brings the next message.
click 1
settle "$WORK/m2.png"
[ "$(changed "$WORK/m1.png" "$WORK/m2.png")" -gt 1000 ] || { echo "FAIL: the click did not advance" >&2; exit 1; }

# Read every message of the first round (eight in all): the second round
# then shows text already read.
for _ in $(seq 6); do
  click 1
  settle "$WORK/m.png"
done
click 1
settle "$WORK/round2.png"
sleep 2
shoot "$WORK/still.png"
[ "$(changed "$WORK/round2.png" "$WORK/still.png")" -lt 20 ] || { echo "FAIL: the text moved on by itself" >&2; exit 1; }

# Ctrl held skips the read text without a click: it is held until the text
# changes (up to 15 s, a loaded machine may take its time), then released.
skip_held "$WORK/round2.png" || { echo "FAIL: Ctrl did not skip" >&2; exit 1; }
# Where the skip stops is not known: it may go round the whole demo and end
# on the message it left. The engine settles on a message and runs on.
settle "$WORK/skipped.png"
alive

kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the reader could not play the demo"
echo "ok"
