# The display made anew (F5 to full screen and F5 back) keeps the scene: the
# town is drawn again into the new surfaces, so the left part of the
# picture (the background and the first character, away from the
# flickering lamp and above the message window) shows as before the switch,
# in full screen too. (The lamp's animation composes the scene every 400 ms
# as well; the redraw after the reset itself is tested in scene_redraw_test.)
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
W0=$WIDTH
H0=$HEIGHT
# The scene's part 560x500 at the top left of the 1280x720 picture, from a
# screenshot of the client scaled back to the picture's size.
scene() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  import -window root "$WORK/root.png"
  convert "$WORK/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -resize '1280x720!' \
    -crop 560x500+0+0 +repage "$1"
}
differ() {
  local n
  n=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true)
  echo "${n%% *}"
}
# Pixels that are not near black.
lit() { convert "$1" -colorspace Gray -threshold 8% -format '%[fx:round(mean*w*h)]' info:; }

# The scene has faded in once it is lit and two pictures a second apart
# agree.
ok=0
scene "$WORK/a.png"
for _ in $(seq 20); do
  sleep 1
  alive
  scene "$WORK/before.png"
  n=$(differ "$WORK/a.png" "$WORK/before.png")
  l=$(lit "$WORK/before.png")
  echo "scene: $l lit, $n changed" >&2
  if [ "$l" -gt 100000 ] && [ "$n" -lt 50 ]; then ok=1; break; fi
  mv "$WORK/before.png" "$WORK/a.png"
done
[ "$ok" = 1 ] || { echo "FAIL: the scene did not show" >&2; exit 1; }

# Waits until the scene shows as before the switch (up to 10 s).
scene_again() {
  local n=0
  for _ in $(seq 20); do
    sleep 0.5
    alive
    scene "$WORK/after.png"
    n=$(differ "$WORK/before.png" "$WORK/after.png")
    [ "$n" -lt "$1" ] && return 0
  done
  echo "FAIL: $2: the scene differs in $n pixels" >&2
  exit 1
}

xdotool key --window "$wid" F5
wait_window_size full
# Scaled to the screen and back, the picture keeps its shapes, not every
# pixel's value.
scene_again 5000 "in full screen"
xdotool key --window "$wid" F5
wait_window_size back
scene_again 50 "back in the window"
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display
