# The end of the demo's effects tour, reached through the story with a held
# Ctrl up to the town map's choice and then a message at a time: the inset
# panel shows, once its pan has ended, the bottom-right quarter of the
# demo's own map picture at its place in the upper right (320x180 at
# (900, 40)); the gold seal has glided to (40, 40); the next
# message shows the green crosshair of a marker through the clock tower at
# (640, 250); and once the window's auto button is clicked the auto
# indicator shows above the window's right end.
source "$(dirname "$0")/lib.sh"
install_game
demo_picture CHIP.ARC tour_inset.vip inset.png
convert "$WORK/inset.png" -crop 320x180+320+180 +repage "$WORK/inset_end.png"
demo_picture CHIP.ARC tour_day.vip tour_day.png
demo_picture CHIP.ARC tour_night.vip tour_night.png
convert "$WORK/tour_day.png" -crop 320x180+900+40 +repage "$WORK/day_inset.png"
convert "$WORK/tour_day.png" -crop 880x280+0+230 +repage "$WORK/day_beside.png"

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"
source "$E2E_DIR/tour_lib.sh"

INSET=320x180+900+40
# The inset panel's place in the latest picture, and how many of its pixels
# differ from the picture $1.
inset_differs() {
  full "$WORK/shot.png"
  convert "$WORK/shot.png" -crop "$INSET" +repage "$WORK/place.png"
  differ "$WORK/place.png" "$1" 6%
}
# The panel is up: its place differs from the day while the day shows
# beside it (left of it, below the seal's path and above the window).
inset_shown() {
  [ "$(inset_differs "$WORK/day_inset.png")" -gt 40000 ] || return 1
  convert "$WORK/shot.png" -crop 880x280+0+230 +repage "$WORK/beside.png"
  [ "$(differ "$WORK/beside.png" "$WORK/day_beside.png" 5%)" -lt 6400 ]
}
inset_panned() { [ "$(inset_differs "$WORK/inset_end.png")" -lt 600 ]; }
# Pixels of a region of the latest picture near a colour.
near() {
  convert "$WORK/shot.png" -crop "$1" +repage -fuzz "$3" -fill white -opaque "$2" -fill black +opaque white \
    -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}
seal_arrived() { full "$WORK/shot.png"; [ "$(near 20x20+78+78 '#96281E' 8%)" -gt 380 ]; }
# The marker's lines: rows 249 and 250 green left of the panel, columns
# 639 and 640 green above the window.
crosshair() {
  full "$WORK/shot.png"
  [ "$(near 860x2+0+249 '#00E100' 12%)" -gt 1600 ] && [ "$(near 2x460+639+0 '#00E100' 12%)" -gt 860 ]
}
# The mode indicator's place: 72x28 at (1004, 491), the auto icon blue.
auto_icon() { full "$WORK/shot.png"; [ "$(near 60x16+1010+497 '#3C78C8' 8%)" -gt 800 ]; }

enter_tour
# The transition tour runs by itself under a held Ctrl up to the town map's
# choice; its second row goes on.
skip_to_choice "the town map's choice" 120
wait_for 'xdotool key --window "$wid" Down; row_lit 2' 20 || { echo "FAIL: Down did not light the second row" >&2; exit 1; }
pick_row xdotool key --window "$wid" Return || { echo "FAIL: Return did not take the town map's choice" >&2; exit 1; }

# The glossary chapter and the effects tour, a message at a time (a held
# Ctrl would not stop at the panel's message), until the inset panel shows;
# it pans for three seconds, and its message then waits for a click.
settle "$WORK/m.png"
ok=0
for _ in $(seq 16); do
  inset_shown && { ok=1; break; }
  next_message "$WORK/m.png" "$WORK/next.png"
  mv "$WORK/next.png" "$WORK/m.png"
done
[ "$ok" = 1 ] || { echo "FAIL: no inset panel in the upper right" >&2; exit 1; }
wait_for inset_panned 30 || { echo "FAIL: the inset panel does not show the map's last quarter ($(inset_differs "$WORK/inset_end.png") pixels differ)" >&2; exit 1; }
wait_for seal_arrived 10 || { echo "FAIL: the seal did not glide to the upper left" >&2; exit 1; }
wait_for window_shown 20 || { echo "FAIL: the inset panel's message did not show" >&2; exit 1; }
settle "$WORK/m204.png"

xdotool mousemove --window "$wid" 640 300 click 1
wait_for crosshair 20 || { echo "FAIL: no marker's crosshair through (640, 250)" >&2; exit 1; }
settle "$WORK/m205.png"
# The panel is still there under the marker's message.
inset_panned || { echo "FAIL: the inset panel went with the marker's message" >&2; exit 1; }

auto_icon && { echo "FAIL: the auto indicator showed before auto-advance was on" >&2; exit 1; }
# The auto button, the window's fifth (34x18 at (660, 150) in the window).
xdotool mousemove --window "$wid" 861 684
sleep 0.5
xdotool click 1
wait_for auto_icon 20 || { echo "FAIL: no auto indicator once the auto button was clicked" >&2; exit 1; }
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the inset panel, the seal, the marker or the auto indicator"
echo "ok"
