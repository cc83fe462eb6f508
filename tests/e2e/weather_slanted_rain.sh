# The slanted rain (weather type 12) over the night scene: above the message
# window the picture shows streaks of rain brighter than the scene, and they
# lean down to the right. The difference from the scene, moved one pixel
# right and four down, lies over itself better than moved straight down or
# down to the left (a streak of the sheet steps one pixel right in about
# four rows). The game starts straight at the rain: a copy of the demo is
# installed with a start script of its own.
source "$(dirname "$0")/lib.sh"
install_demo_with_start <<'SRC'
start:
    BACKGROUND 0, 0, 0, 0, "tour_night"
    TRANSITION 0, 0, 0
    WEATHER 12, 3, 1
    TEXT-SPEAKER 40, 0, 0, 0, "ミナ", "「斜めに降ってる」%K"
    JUMP start
SRC
demo_picture CHIP.ARC tour_night.vip tour_night.png

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"
source "$E2E_DIR/tour_lib.sh"
top "$WORK/tour_night.png" "$WORK/night.png"

# Normalised cross-correlation of the rain with itself moved by $1.
lies_over() {
  convert "$WORK/rain.png" -roll "$1" "$WORK/moved.png"
  compare -metric NCC "$WORK/rain.png" "$WORK/moved.png" null: 2>&1 | awk '{ printf "%d", $1 * 1000 + 0.5 }'
}
seen=""
leaning() {
  full "$WORK/shot.png"
  top "$WORK/shot.png" "$WORK/t.png"
  convert "$WORK/t.png" "$WORK/night.png" -compose difference -composite -colorspace Gray "$WORK/rain.png"
  local streaks right down left
  streaks=$(convert "$WORK/rain.png" -threshold 15% -format '%[fx:round(mean*w*h)]' info:)
  right=$(lies_over +1+4)
  down=$(lies_over +0+4)
  left=$(lies_over -1+4)
  seen="$seen $streaks:$right/$down/$left"
  [ "$streaks" -gt 2000 ] && [ "$right" -gt $((down + 50)) ] && [ "$right" -gt $((left + 50)) ]
}
wait_for leaning 60 || { echo "FAIL: no rain leaning right (streak pixels:right/down/left$seen)" >&2; exit 1; }
echo "rain leaning right (streak pixels:right/down/left):$seen" >&2
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display || fail "the slanted rain"
echo "ok"
