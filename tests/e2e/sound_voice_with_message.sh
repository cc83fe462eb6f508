# The demo's first message is spoken: Arisa's first line (250 Hz) sounds in
# the output while the message shows in the window, from the left where her
# sprite stands; a click brings the second message with her second line
# (270 Hz), and the first line has faded out.
source "$(dirname "$0")/lib.sh"
install_game
use_disk_audio

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

level=$(wait_for_peak 0 250 1000 10) || { echo "FAIL: the first line is not heard ($level)" >&2; exit 1; }
# The line lasts three seconds: the message shows within them, and the
# line still sounds once it does. The output's size is noted just before
# the picture that shows the message, and the line is measured in what
# was played from then on.
ink=0
end=$((SECONDS + 5))
while :; do
  mark=$(sound_mark)
  shoot "$WORK/first.png"
  ink=$(text_ink "$WORK/first.png")
  [ "$ink" -gt 100 ] && break
  [ "$SECONDS" -lt "$end" ] || break
  sleep 0.1
done
[ "$ink" -gt 100 ] || { echo "FAIL: the first message does not show ($ink)" >&2; exit 1; }
level=$(wait_for_peak "$mark" 250 1000 3) || true
left=$(peak_since "$mark" 250 left)
right=$(peak_since "$mark" 250 right)
echo "message ink $ink, first line at $level (left $left, right $right) since byte $mark" >&2
[ "$level" -ge 1000 ] || { echo "FAIL: the first line is not heard while its message shows" >&2; exit 1; }
# Arisa stands left of the centre: "pan.dat" puts her voice to the left.
[ $((left * 2)) -gt $((right * 3)) ] || { echo "FAIL: the first line does not come from the left" >&2; exit 1; }

settle "$WORK/typed.png"
xdotool mousemove --window "$wid" 640 300 click 1
level=$(wait_for_tone 270 1000 10) || { echo "FAIL: the second line is not heard ($level)" >&2; exit 1; }
old=$(wait_for_no_tone 250 300 2) || { echo "FAIL: the first line sounds on ($old)" >&2; exit 1; }
echo "second line at $level, first line at $old" >&2
alive
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the voices did not sound with their messages"
echo "ok"
