# The system sounds of the demo's first choice, as a reader hears them: a
# held Ctrl runs the story to the choice, the pointer moved onto a row
# plays the move sound (2400 Hz), and a click on the row the decide sound
# (2600 Hz).
source "$(dirname "$0")/lib.sh"
install_game
use_disk_audio

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

settle "$WORK/m1.png"
xdotool mousemove --window "$wid" 640 100
skip_to_choice "the first choice"

level=$(wait_for_no_tone 2400 100 5) || { echo "FAIL: the move sound sounds before the row is hovered ($level)" >&2; exit 1; }
echo "before the hover: $level" >&2
# The pointer goes from row to row (the rows answer once the panel has
# slid in) until a move sound is heard; each move marks the output first,
# and the sound is looked for in what was played since.
ok=0
end=$((SECONDS + 30))
y=222
while [ "$SECONDS" -lt "$end" ]; do
  mark=$(sound_mark)
  xdotool mousemove --window "$wid" 640 "$y"
  level=$(wait_for_peak "$mark" 2400 200 2) && { ok=1; break; }
  y=$((549 - y))
done
[ "$ok" = 1 ] || { echo "FAIL: hovering the rows plays no move sound ($level)" >&2; exit 1; }
echo "move sound at $level" >&2
# A click while the side panel still slides in is not taken: it is given
# again while the rows stay.
mark=$(sound_mark)
pick_row xdotool click 1 || { echo "FAIL: the click did not take the row" >&2; exit 1; }
level=$(wait_for_peak "$mark" 2600 200 5) || { echo "FAIL: taking the row plays no decide sound ($level)" >&2; exit 1; }
echo "decide sound at $level" >&2
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display || fail "the choice's system sounds were not heard"
echo "ok"
