# The effects tour's frame animation: the reader clicks through the tour's
# first messages; once the day comes back a sparkle shows in the sky at
# (700, 150), 64x64, where the day's own picture has none, and two pictures
# a moment apart differ there (it changes frame) while the sky beside it
# stays as the day's picture has it. The game starts straight at the tour:
# a copy of the demo is installed with a start script of its own that calls
# the demo's "effects_tour".
source "$(dirname "$0")/lib.sh"
install_demo_with_start <<'SRC'
start:
    CALL-SCRIPT "effects_tour"
    JUMP start
SRC
demo_picture CHIP.ARC tour_day.vip tour_day.png

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

SPARKLE=64x64+700+150
BESIDE=64x64+560+150
convert "$WORK/tour_day.png" -crop "$SPARKLE" +repage "$WORK/day_sparkle.png"
convert "$WORK/tour_day.png" -crop "$BESIDE" +repage "$WORK/day_beside.png"
# Pixels of two pictures further apart than 10%.
differ() { compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }
# The latest picture's sparkle and beside areas as $1_sparkle.png and
# $1_beside.png.
look() {
  full "$WORK/$1.png"
  convert "$WORK/$1.png" -crop "$SPARKLE" +repage "$WORK/$1_sparkle.png"
  convert "$WORK/$1.png" -crop "$BESIDE" +repage "$WORK/$1_beside.png"
}
# The day shows untinted beside the sparkle's place, and something that is
# not the day's sky shows in it.
sparkle_shown() {
  look now
  [ "$(differ "$WORK/now_beside.png" "$WORK/day_beside.png")" -lt 20 ] &&
    [ "$(differ "$WORK/now_sparkle.png" "$WORK/day_sparkle.png")" -gt 40 ]
}

# The tour's messages are clicked through until the sparkle shows (a click
# every 2 s, the picture looked at in between); then no more clicks.
ok=0
end=$((SECONDS + 120))
while [ "$SECONDS" -lt "$end" ] && [ "$ok" = 0 ]; do
  xdotool mousemove --window "$wid" 640 300 click 1
  for _ in $(seq 10); do
    alive
    if sparkle_shown; then ok=1; break; fi
    sleep 0.2
  done
done
[ "$ok" = 1 ] || { echo "FAIL: no sparkle in the sky at (700, 150)" >&2; exit 1; }

# It changes frame: two pictures in a row differ where it is, and not beside it.
ok=0
look a
for _ in $(seq 60); do
  sleep 0.1
  alive
  look b
  moved=$(differ "$WORK/a_sparkle.png" "$WORK/b_sparkle.png")
  beside=$(differ "$WORK/a_beside.png" "$WORK/b_beside.png")
  echo "sparkle: $moved pixels changed, beside it: $beside" >&2
  if [ "$moved" -gt 40 ] && [ "$beside" -lt 20 ]; then ok=1; break; fi
  for part in "" _sparkle _beside; do mv "$WORK/b$part.png" "$WORK/a$part.png"; done
done
[ "$ok" = 1 ] || { echo "FAIL: the sparkle did not change frame" >&2; exit 1; }
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the effects tour's sparkle did not play"
echo "ok"
