# The demo's music as a reader hears it: while the first message is read
# the music's main track sounds (its drone at 196 Hz); after the click the
# music cross-fades to its twin (147 Hz) over three seconds; after the next
# click it fades out and the tower is silent.
source "$(dirname "$0")/lib.sh"
install_game
use_disk_audio

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

# Seconds of sound written so far.
written() { echo $(( $(stat -c %s "$SOUND_OUT" 2>/dev/null || echo 0) / 176400 )); }
# Waits (up to 30 s) until the output holds $1 seconds.
wait_written() {
  for _ in $(seq 300); do
    alive
    [ "$(written)" -ge "$1" ] && return 0
    sleep 0.1
  done
  echo "FAIL: the sound output stopped at $(written) s" >&2
  exit 1
}
# The two drones over the latest second of the output.
listen() {
  main=$("$TONE_LEVEL" "$SOUND_OUT" 196 1)
  twin=$("$TONE_LEVEL" "$SOUND_OUT" 147 1)
  echo "$1: main track $main, twin $twin" >&2
}

settle "$WORK/first.png"
wait_written 2
listen "first message"
[ "$main" -gt 500 ] && [ "$twin" -lt 100 ] || { echo "FAIL: the music's main track is not heard" >&2; exit 1; }

xdotool mousemove --window "$wid" 640 300 click 1
click=$(written)
wait_written $((click + 5))
listen "cross-faded"
[ "$twin" -gt 500 ] && [ "$main" -lt 100 ] || { echo "FAIL: the music did not cross-fade to its twin" >&2; exit 1; }

settle "$WORK/second.png"
xdotool mousemove --window "$wid" 640 300 click 1
click=$(written)
wait_written $((click + 4))
listen "stopped"
[ "$main" -lt 20 ] && [ "$twin" -lt 20 ] || { echo "FAIL: the music goes on after it stopped" >&2; exit 1; }
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display || fail "the music did not play, cross-fade and stop as the script says"
echo "ok"
