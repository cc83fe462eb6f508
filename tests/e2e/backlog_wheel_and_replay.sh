# After the demo's first two messages, the wheel turned away from the
# reader opens the backlog over the scene: the sheet with its title plaque
# and the earlier messages in their rows. A click on the first message's
# row (highlighted under the pointer) plays Arisa's first line (250 Hz)
# again; a right click closes the backlog and the second message is back
# in the window. Page Up opens it again and Space closes it.
source "$(dirname "$0")/lib.sh"
install_game
use_disk_audio

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

# The title plaque (200, 150, 60) that the backlog's sheet carries at
# (40, 16), 240x36.
plaque_shown() {
  local c r g b
  c=$(pixel "$1" 160 34)
  read -r r g b <<< "$c"
  [ "$r" -gt 170 ] && [ "$r" -lt 230 ] && [ "$g" -gt 120 ] && [ "$g" -lt 180 ] && [ "$b" -lt 100 ]
}
# Bright pixels (text ink) in a row of the backlog: row r's text stands at
# y 87 + 33 r from x 323.
row_ink() {
  convert "$1" -crop "640x24+323+$((87 + 33 * $2))" +repage -colorspace Gray -threshold 70% \
    -format '%[fx:round(mean*w*h)]' info:
}

level=$(wait_for_peak 0 250 1000 15) || { echo "FAIL: the first line is not heard ($level)" >&2; exit 1; }
settle "$WORK/first.png"
xdotool mousemove --window "$wid" 640 300 click 1
level=$(wait_for_tone 270 1000 10) || { echo "FAIL: the second line is not heard ($level)" >&2; exit 1; }
settle "$WORK/second.png"
old=$(wait_for_no_tone 250 300 10) || { echo "FAIL: the first line sounds on ($old)" >&2; exit 1; }

# The wheel away from the reader opens the backlog; it is turned again
# until the sheet shows (a loaded machine may take the turn in a pass that
# does not look at the wheel).
shown=0
for _ in $(seq 40); do
  alive
  xdotool mousemove --window "$wid" 640 300 click 4
  for _ in $(seq 10); do
    full "$WORK/backlog.png"
    plaque_shown "$WORK/backlog.png" && { shown=1; break; }
    sleep 0.1
  done
  [ "$shown" = 1 ] && break
done
[ "$shown" = 1 ] || { echo "FAIL: the backlog does not open ($(pixel "$WORK/backlog.png" 160 34))" >&2; exit 1; }
# Two messages: 8 blank rows, the first message's name and text in rows 8
# and 9, the second's in rows 13 and 14 (looked for up to 10 s: the sheet
# can show before its rows have come in).
rows_in_place() {
  full "$WORK/backlog.png"
  first=$(row_ink "$WORK/backlog.png" 9)
  blank=$(row_ink "$WORK/backlog.png" 11)
  second=$(row_ink "$WORK/backlog.png" 14)
  [ "$first" -gt 500 ] && [ "$second" -gt 500 ] && [ "$blank" -lt 50 ]
}
ok=0
wait_for rows_in_place 10 && ok=1
echo "backlog rows: first message $first, blank $blank, second message $second" >&2
[ "$ok" = 1 ] || { echo "FAIL: the backlog does not show the earlier messages in their rows" >&2; exit 1; }

# A click on the first message's row plays its voice again.
xdotool mousemove --window "$wid" 600 $((79 + 33 * 9 + 16))
replayed=0
for _ in $(seq 10); do
  alive
  mark=$(sound_mark)
  xdotool click 1
  level=$(wait_for_peak "$mark" 250 1000 3) && { replayed=1; break; }
done
echo "replayed first line at $level" >&2
[ "$replayed" = 1 ] || { echo "FAIL: the first line is not played again from the backlog" >&2; exit 1; }
# The hovered voiced row has the name plate's one-row highlight around it,
# its gold edge at x 148 from y 371.
full "$WORK/hovered.png"
read -r r g b <<< "$(pixel "$WORK/hovered.png" 148 390)"
[ "$r" -gt 200 ] && [ "$g" -gt 160 ] && [ "$b" -lt 160 ] \
  || { echo "FAIL: the hovered row has no highlight ($r,$g,$b)" >&2; exit 1; }

# Closed: once the fade is near its end the plaque has given way to the
# sky, and the second message is in the window (up to 10 s).
wait_closed() {
  for _ in $(seq 100); do
    alive
    full "$WORK/closed.png"
    read -r r _ <<< "$(pixel "$WORK/closed.png" 160 34)"
    if [ "$r" -lt 110 ]; then
      shoot "$WORK/window.png"
      [ "$(text_ink "$WORK/window.png")" -gt 100 ] && return 0
    fi
    sleep 0.1
  done
  return 1
}
xdotool click 3
wait_closed || { echo "FAIL: the right click does not close the backlog back to the message" >&2; exit 1; }

# The keys: Page Up opens the backlog, Space closes it.
opened=0
for _ in $(seq 20); do
  xdotool key --window "$wid" Prior
  for _ in $(seq 10); do
    alive
    full "$WORK/keys.png"
    plaque_shown "$WORK/keys.png" && { opened=1; break; }
    sleep 0.1
  done
  [ "$opened" = 1 ] && break
done
[ "$opened" = 1 ] || { echo "FAIL: Page Up does not open the backlog" >&2; exit 1; }
closed=0
for _ in $(seq 10); do
  xdotool key --window "$wid" space
  wait_closed && { closed=1; break; }
done
[ "$closed" = 1 ] || { echo "FAIL: Space does not close the backlog" >&2; exit 1; }
alive
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the backlog did not open on the wheel and replay its voice"
echo "ok"
