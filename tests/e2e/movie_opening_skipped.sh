# The demo's movies: the opening movie plays over the screen (its red
# stretch, then its green one), a click skips it before its blue stretch to
# the message after it, and behind that message the sky movie loops (the
# picture above the window keeps changing). Then the inset panel's movie
# plays at the top right over the town. The game starts straight at the
# movies: the demo is installed with a start script of its own,
# stored loose beside the archives, that sets up the town and calls
# "movies".
source "$(dirname "$0")/lib.sh"
install_demo_with_start <<'SRC'
start:
    SCENE 1
    CALL-SCRIPT "scene"
    CALL-SCRIPT "movies"
    JUMP start
SRC

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"
source "$E2E_DIR/tour_lib.sh"

# The opening's stretch shown at (200, 150): red, green, blue or other.
stretch() {
  full "$WORK/shot.png"
  local r g b
  read -r r g b <<< "$(pixel "$WORK/shot.png" 200 150)"
  if [ "$r" -gt 150 ] && [ "$g" -lt 90 ] && [ "$b" -lt 90 ]; then echo red
  elif [ "$g" -gt 130 ] && [ "$r" -lt 90 ] && [ "$b" -lt 110 ]; then echo green
  elif [ "$b" -gt 150 ] && [ "$r" -lt 90 ] && [ "$g" -lt 110 ]; then echo blue
  else echo other; fi
}
seen_blue=0
on_stretch() {
  local s; s=$(stretch)
  [ "$s" = blue ] && seen_blue=1
  [ "$s" = "$1" ]
}
wait_for 'on_stretch red' 60 || fail "the opening's red stretch did not show"
# The bar sweeps: two looks at the lower half differ.
convert "$WORK/shot.png" -crop 1280x300+0+410 +repage "$WORK/bar1.png"
wait_for 'full "$WORK/shot.png"; convert "$WORK/shot.png" -crop 1280x300+0+410 +repage "$WORK/bar2.png"; [ "$(differ "$WORK/bar1.png" "$WORK/bar2.png" 10%)" -gt 2000 ]' 20 ||
  fail "the opening's frames do not move"
wait_for 'on_stretch green' 20 || fail "the opening's green stretch did not show"
xdotool mousemove --window "$wid" 640 300 click 1
wait_for window_shown 20 || fail "the message after the opening did not show"
[ "$seen_blue" = 0 ] || fail "the opening played on into its blue stretch"
[ "$(stretch)" != green ] || fail "the opening is still shown"
# Behind the message the sky loops: the picture above the window changes.
full "$WORK/sky1.png"; top "$WORK/sky1.png" "$WORK/s1.png"
wait_for 'full "$WORK/sky2.png"; top "$WORK/sky2.png" "$WORK/s2.png"; [ "$(differ "$WORK/s1.png" "$WORK/s2.png" 5%)" -gt 3000 ]' 20 ||
  fail "the background movie does not move"
# The next message brings the town back with the inset movie at its top
# right (920, 40), 320x176, its stripes moving.
settle "$WORK/m1.png"
xdotool mousemove --window "$wid" 640 300 click 1
inset() { full "$WORK/i.png"; convert "$WORK/i.png" -crop 240x120+960+70 +repage "$1"; }
stripes() { inset "$WORK/in.png"; [ "$(convert "$WORK/in.png" -colorspace HSL -channel G -separate -format '%[fx:round(mean*100)]' info:)" -gt 35 ]; }
wait_for stripes 30 || fail "the inset movie did not show"
inset "$WORK/in1.png"
wait_for 'inset "$WORK/in2.png"; [ "$(differ "$WORK/in1.png" "$WORK/in2.png" 10%)" -gt 2000 ]' 20 ||
  fail "the inset movie does not move"
echo ok
INNER
run_in_display
