# The demo's shatter (transition 47, the 3D pass), reached at the end of the
# transition tour: half way, the picture differs from both scenes and shows
# pieces of the old one (the night) lying unmoved over the new one (the
# day). A close of the window then asks the quit question at once as the
# 3D Yes/No overlay over the still moving pieces; after the shatter "no"
# takes the overlay away and the day is the scene.
source "$(dirname "$0")/lib.sh"
CLOSE=$4
install_game
demo_picture CHIP.ARC tour_day.vip tour_day.png
demo_picture CHIP.ARC tour_night.vip tour_night.png

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"
source "$E2E_DIR/tour_lib.sh"
enter_tour
cut_slow_wipe

# The message before the shatter, over the night; a click starts it.
wait_for 'on_night && window_shown' 30 || { echo "FAIL: no message over the night before the shatter" >&2; exit 1; }
settle "$WORK/before.png"
xdotool mousemove --window "$wid" 640 300 click 1

# Half way (waits up to 20 s): a frame that differs from both scenes in
# more than a tenth of its pixels, in which more than a twentieth still
# are the night's (pieces not yet moving) and more than a twentieth already
# are the day's (where pieces have left).
total=640000
halfway() {
  full "$WORK/shot.png"
  top "$WORK/shot.png" "$WORK/half.png"
  local d n
  d=$(differ "$WORK/half.png" "$WORK/day.png" 3%)
  n=$(differ "$WORK/half.png" "$WORK/night.png" 3%)
  seen="$seen $d/$n"
  [ "$d" -gt $((total / 10)) ] && [ "$n" -gt $((total / 10)) ] &&
    [ $((total - n)) -gt $((total / 20)) ] && [ $((total - d)) -gt $((total / 20)) ]
}
seen=""
wait_for halfway 20 || { echo "FAIL: no frame of the shatter shows pieces of the night over the day (differing from day/night:$seen)" >&2; exit 1; }
echo "half way: $(differ "$WORK/half.png" "$WORK/day.png" 3%) pixels differ from the day, $(differ "$WORK/half.png" "$WORK/night.png" 3%) from the night" >&2

# The close box: the quit question shows (the face of its plain "no"
# button, 48, 64, 112, inside its frame) while the pieces still move above
# it, two looks apart.
question_shown() {
  full "$WORK/q.png"
  local r g b
  read -r r g b <<<"$(convert "$WORK/q.png" -crop 8x8+860+342 +repage -resize '1x1!' -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:)"
  [ $((r > 30 && r < 66 && g > 46 && g < 82 && b > 94 && b < 130)) -eq 1 ]
}
"$CLOSE" "$wid"
wait_for question_shown 10 || { echo "FAIL: the close did not ask the quit question during the shatter" >&2; exit 1; }
convert "$WORK/q.png" -crop 1280x260+0+0 +repage "$WORK/q1.png"
sleep 0.3
full "$WORK/q2full.png"
convert "$WORK/q2full.png" -crop 1280x260+0+0 +repage "$WORK/q2.png"
moved=$(differ "$WORK/q1.png" "$WORK/q2.png" 3%)
[ "$moved" -gt 2000 ] || fail "the question did not show over the moving pieces ($moved pixels changed)"

# The shatter ends under the question (the picture above it stays still),
# then "no" takes the question away and the day is the scene.
still() {
  full "$WORK/s1.png"
  sleep 0.3
  full "$WORK/s2.png"
  [ "$(differ "$WORK/s1.png" "$WORK/s2.png" 3%)" -lt 200 ]
}
wait_for still 20 || { echo "FAIL: the shatter did not end under the question" >&2; exit 1; }
question_shown || { echo "FAIL: the question went by itself" >&2; exit 1; }
answer_no() {
  xdotool mousemove --window "$wid" $((928 * WIDTH / 1280)) $((356 * HEIGHT / 720))
  sleep 0.3
  xdotool mousemove --window "$wid" $((929 * WIDTH / 1280)) $((356 * HEIGHT / 720)) click 1
  sleep 0.5
  ! question_shown
}
wait_for answer_no 10 || { echo "FAIL: no did not take the question away" >&2; exit 1; }
wait_for on_day 10 || { echo "FAIL: the day is not the scene after the answer" >&2; exit 1; }

kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the shatter and the quit overlay"
echo "ok"
