# The demo's town scene reaches the window as composed from its pictures:
# once the first message is typed out and the window hidden with the right
# button, a screenshot shows the background's view at (160, 90) with the
# two characters drawn through their masks at (160, 230) and (900, 210),
# as this test composes them itself from the demo's own files (the street
# lamp, whose flame is animated, is left out of the comparison); the
# lamp's flame changes by itself; and the wheel scrolls the view down by
# 8 pixels a notch.
source "$(dirname "$0")/lib.sh"
install_game

demo_picture CHIP.ARC bgtown.vip town.png
demo_picture Chip_c.arc chara.vip a.png
demo_picture Chip_c.arc chara.msk am.png --indices
demo_picture Chip_c.arc charb.vip b.png
demo_picture Chip_c.arc charb.msk bm.png --indices

# The street lamp's place: 80x160 at (600, 150).
LAMP="600,150 679,309"
# The reference with the background's view at (160, $1), into $2; with $3
# set the characters are left out.
reference() {
  local sprites=()
  if [ -z "${3:-}" ]; then
    sprites=(\( "$WORK/a.png" "$WORK/am.png" -alpha off -compose copy_opacity -composite \)
      -geometry +160+230 -compose over -composite
      \( "$WORK/b.png" "$WORK/bm.png" -alpha off -compose copy_opacity -composite \)
      -geometry +900+210 -compose over -composite)
  fi
  convert "$WORK/town.png" -crop "1280x720+160+$1" +repage "${sprites[@]}" -alpha off \
    -fill black -draw "rectangle $LAMP" "$2"
}
reference 90 "$WORK/ref.png"
reference 90 "$WORK/bare.png" without-sprites
reference 130 "$WORK/scrolled.png"
export LAMP

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

# The whole 1280x720 picture, with the lamp blacked out into $1 and the
# lamp alone into $2.
full() {
  import -window root "$WORK/root.png"
  convert "$WORK/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -resize '1280x720!' "$WORK/full.png"
  convert "$WORK/full.png" -fill black -draw "rectangle $LAMP" "$1"
  [ -z "${2:-}" ] || convert "$WORK/full.png" -crop 80x160+600+150 +repage "$2"
}
# Pixels that differ by more than the rounding of the blends.
differ() { local n; n=$(compare -metric AE -fuzz 4% "$1" "$2" null: 2>&1 || true); echo "${n%% *}"; }
light() {
  convert "$1" -channel RGB -separate -evaluate-sequence min -threshold 47% -format '%[fx:round(mean*w*h)]' info:
}
# Waits up to 10 s for a picture that differs from reference $1 in fewer
# than 2000 pixels (of 921600).
wait_scene() {
  local n
  for _ in $(seq 50); do
    alive
    full "$WORK/shot.png" "$WORK/lamp.png"
    n=$(differ "$1" "$WORK/shot.png")
    [ "$n" -lt 2000 ] && return 0
    sleep 0.2
  done
  echo "last picture: $n pixels differ from $(basename "$1")" >&2
  return 1
}

settle "$WORK/m1.png"
xdotool mousemove --window "$wid" 640 300 click 3
for _ in $(seq 50); do
  alive
  shoot "$WORK/w.png"
  [ "$(light "$WORK/w.png")" -lt 5000 ] && break
  sleep 0.2
done
[ "$(light "$WORK/w.png")" -lt 5000 ] || { echo "FAIL: the window did not hide" >&2; exit 1; }

wait_scene "$WORK/ref.png" || { echo "FAIL: the scene is not the one composed from its pictures" >&2; exit 1; }
# The comparison sees the characters: without them far more pixels differ.
bare=$(differ "$WORK/bare.png" "$WORK/shot.png")
[ "$bare" -gt 50000 ] || { echo "FAIL: the characters make no difference ($bare pixels)" >&2; exit 1; }

# The lamp's flame changes by itself (its frames last 400 ms).
cp "$WORK/lamp.png" "$WORK/lamp0.png"
changed=0
for _ in $(seq 25); do
  sleep 0.2
  full "$WORK/again.png" "$WORK/lamp.png"
  [ "$(differ "$WORK/lamp0.png" "$WORK/lamp.png")" -gt 20 ] && { changed=1; break; }
done
[ "$changed" = 1 ] || { echo "FAIL: the lamp's flame did not change" >&2; exit 1; }

# Five notches of the wheel towards the reader scroll the view 40 pixels down.
for _ in $(seq 5); do xdotool click --window "$wid" 5; sleep 0.1; done
wait_scene "$WORK/scrolled.png" || { echo "FAIL: the wheel did not scroll the view" >&2; exit 1; }
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the demo's scene did not reach the window as composed"
echo "ok"
