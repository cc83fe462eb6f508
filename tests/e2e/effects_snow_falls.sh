# The demo's second message: snow falls over the scene, so two pictures a
# moment apart differ above the message window, where white flakes show,
# while the message window's text stays as it was (its clip mask keeps the
# snow off the window).
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

# Pixels of a region WxH+X+Y that differ between two pictures.
differ() {
  local n
  convert "$1" -crop "$3" +repage "$WORK/d1.png"
  convert "$2" -crop "$3" +repage "$WORK/d2.png"
  n=$(compare -metric AE -fuzz 15% "$WORK/d1.png" "$WORK/d2.png" null: 2>&1 || true)
  echo "${n%% *}"
}
# Near-white pixels of a region: the flakes over the dark scene.
white() {
  convert "$1" -crop "$2" +repage -channel RGB -separate -evaluate-sequence min -threshold 70% \
    -format '%[fx:round(mean*w*h)]' info:
}

# The first message settles and a click brings the second; once that is
# typed out the snow must move above the window and the window's text area
# stay the same.
settle "$WORK/first.png"
next_message "$WORK/first.png" "$WORK/window.png"
ok=0
full "$WORK/a.png"
for _ in $(seq 20); do
  sleep 0.5
  alive
  full "$WORK/b.png"
  moved=$(differ "$WORK/a.png" "$WORK/b.png" 1280x480+0+0)
  flakes=$(white "$WORK/b.png" 1280x480+0+0)
  shoot "$WORK/window2.png"
  text=$(changed "$WORK/window.png" "$WORK/window2.png")
  echo "above the window: $moved pixels changed, $flakes white; window text: $text changed" >&2
  if [ "$moved" -gt 40 ] && [ "$flakes" -gt 40 ] && [ "$text" -lt 20 ]; then ok=1; break; fi
  mv "$WORK/b.png" "$WORK/a.png"
done
[ "$ok" = 1 ] || { echo "FAIL: no snow falling above a still message window" >&2; exit 1; }
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the night scene's snow did not fall"
echo "ok"
