# The demo's music joins its loop without a click: left on the first
# message, the music plays its two-second opening and its fourteen-second
# section, then goes on from the loop point (16 s after it began). No
# sample step in the output up to then stands out from the music's own
# (a badly joined loop jumps by thousands), and the music still sounds.
source "$(dirname "$0")/lib.sh"
install_game
use_disk_audio
export LARGEST_STEP=$4

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
# Waits (up to 40 s) until the output holds 20 s.
for _ in $(seq 400); do
  alive
  [ $(( $(stat -c %s "$SOUND_OUT" 2>/dev/null || echo 0) / 176400 )) -ge 20 ] && break
  sleep 0.1
done
step=$("$LARGEST_STEP" "$SOUND_OUT" 1 20)
main=$("$TONE_LEVEL" "$SOUND_OUT" 196 1)
echo "largest step $step, main track at $main" >&2
[ "$step" -ge 0 ] || { echo "FAIL: the output did not reach 20 s" >&2; exit 1; }
[ "$step" -lt 400 ] || { echo "FAIL: a click in the music ($step)" >&2; exit 1; }
[ "$main" -gt 500 ] || { echo "FAIL: the music did not go on from its loop point" >&2; exit 1; }
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display || fail "the music's loop was not seamless"
echo "ok"
