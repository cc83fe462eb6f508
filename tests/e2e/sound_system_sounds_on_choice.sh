# The system sounds of the demo's first choice, as a reader hears them: a
# held Ctrl runs the story to the choice, the pointer moved onto a row
# plays the move sound (2400 Hz), and a click on the row the decide sound
# (2600 Hz).
source "$(dirname "$0")/lib.sh"
source "$E2E_DIR/sound_lib.sh"
install_game
use_disk_audio

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
source "$E2E_DIR/sound_lib.sh"
start_engine
source "$E2E_DIR/message_window_lib.sh"
# The two rows of a choice show (924x99 at x 178, tops 173 and 278).
rows_shown() {
  import -window root "$WORK/root.png"
  convert "$WORK/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -resize '1280x720!' "$WORK/rows.png"
  choice_rows_shown "$WORK/rows.png"
}

settle "$WORK/m1.png"
xdotool mousemove --window "$wid" 640 100
xdotool keydown --window "$wid" Control_L
ok=0
for _ in $(seq 400); do
  alive
  rows_shown && { ok=1; break; }
  sleep 0.1
done
xdotool keyup --window "$wid" Control_L
[ "$ok" = 1 ] || { echo "FAIL: the first choice did not show" >&2; exit 1; }

level=$(wait_for_no_tone 2400 100 5) || { echo "FAIL: the move sound sounds before the row is hovered ($level)" >&2; exit 1; }
echo "before the hover: $level" >&2
# The pointer goes from row to row (the rows answer once the panel has
# slid in) until a move sound is heard; each move marks the output first,
# and the sound is looked for in what was played since.
ok=0
end=$((SECONDS + 15))
y=222
while [ "$SECONDS" -lt "$end" ]; do
  mark=$(sound_mark)
  xdotool mousemove --window "$wid" 640 "$y"
  level=$(wait_for_peak "$mark" 2400 200 2) && { ok=1; break; }
  y=$((549 - y))
done
[ "$ok" = 1 ] || { echo "FAIL: hovering the rows plays no move sound ($level)" >&2; exit 1; }
echo "move sound at $level" >&2
mark=$(sound_mark)
xdotool click 1
level=$(wait_for_peak "$mark" 2600 200 5) || { echo "FAIL: taking the row plays no decide sound ($level)" >&2; exit 1; }
echo "decide sound at $level" >&2
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display || fail "the choice's system sounds were not heard"
echo "ok"
