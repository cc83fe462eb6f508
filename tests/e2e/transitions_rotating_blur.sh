# The rotating blur (transition 32) from the night to the day, drawn slowly
# over 24 s: while it runs the picture is near the day but unlike it and
# unlike any cross-fade of the night and the day (the day turned and
# smeared along the turn), and at its end the day itself. The game starts
# straight at the change: a copy of the demo is installed with a start
# script of its own.
source "$(dirname "$0")/lib.sh"
install_demo_with_start <<'SRC'
start:
    BACKGROUND 0, 0, 0, 0, "tour_night"
    TRANSITION 0, 0, 0
    BACKGROUND 0, 0, 0, 0, "tour_day"
    TRANSITION 32, 24000, 0
    TEXT-SPEAKER 40, 0, 0, 0, "ミナ", "「昼に戻ったね」%K"
    JUMP start
SRC
demo_picture CHIP.ARC tour_day.vip tour_day.png
demo_picture CHIP.ARC tour_night.vip tour_night.png

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"
source "$E2E_DIR/tour_lib.sh"
top "$WORK/tour_day.png" "$WORK/day.png"
top "$WORK/tour_night.png" "$WORK/night.png"

# Mean difference (0..1000) of two pictures.
mae() {
  compare -metric MAE "$1" "$2" null: 2>&1 | sed -E 's/.*\(([0-9.e+-]+)\).*/\1/' | awk '{ printf "%d", $1 * 1000 + 0.5 }'
}
# A frame of the blur is far from the night, unlike the day, and unlike
# the cross-fade of the two at the share its distances to them give: the
# day's pixels have moved.
seen=""
blurred() {
  full "$WORK/shot.png"
  top "$WORK/shot.png" "$WORK/t.png"
  local day night share mix
  day=$(mae "$WORK/t.png" "$WORK/day.png")
  night=$(mae "$WORK/t.png" "$WORK/night.png")
  share=$(((night * 100 + (day + night) / 2) / (day + night + 1)))
  convert "$WORK/night.png" "$WORK/day.png" -define compose:args="$share" -compose blend -composite "$WORK/blend.png"
  mix=$(mae "$WORK/t.png" "$WORK/blend.png")
  seen="$seen $day/$night/$share%:$mix"
  [ "$night" -gt 300 ] && [ "$day" -gt 40 ] && [ "$mix" -gt 40 ]
}
wait_for blurred 40 || { echo "FAIL: no frame of the rotating blur (from the day/night, share:from the blend:$seen)" >&2; exit 1; }
echo "a frame of the blur (from the day/night, share:from the blend):$seen" >&2
wait_for on_day 60 || { echo "FAIL: the blur did not end on the day" >&2; exit 1; }
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display || fail "the rotating blur"
echo "ok"
