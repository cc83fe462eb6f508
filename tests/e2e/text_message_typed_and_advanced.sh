# The demo's first message appears in the message window, typed, with its
# speaker's name and its red word, and the window's ten buttons show at
# their places in their states; a click on the window brings the next
# message into the same window.
source "$(dirname "$0")/lib.sh"
install_game
place_message_window

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
MSG_Y=545
source "$E2E_DIR/message_window_lib.sh"

# Pixel counts of a region WxH+X+Y of a window picture: dark (the text's
# ink), light (the window's panel) and red (the coloured word).
count() { convert "$1" -crop "$2" +repage "${@:3}" -format '%[fx:round(mean*w*h)]' info:; }
dark() { count "$1" "$2" -channel RGB -separate -evaluate-sequence max -threshold 43% -negate; }
light() { count "$1" "$2" -channel RGB -separate -evaluate-sequence min -threshold 47%; }
red() {
  convert "$1" -crop "$2" +repage -write mpr:a +delete \( mpr:a -channel R -separate +channel -threshold 70% \) \
    \( mpr:a -channel GB -separate +channel -evaluate-sequence max -threshold 47% -negate \) \
    -compose multiply -composite -format '%[fx:round(mean*w*h)]' info:
}
# The first message, typed out: the panel shown, ink in the text lines, the
# speaker's name above the line and the red word.
first_ok() {
  local light dark red name
  light=$(light "$1" 912x175+0+0)
  dark=$(dark "$1" 800x80+70+62)
  red=$(red "$1" 800x80+70+62)
  name=$(dark "$1" 240x30+74+26)
  echo "window light $light, text dark $dark red $red, name dark $name" >&2
  [ "$light" -gt 80000 ] && [ "$dark" -gt 400 ] && [ "$red" -gt 40 ] && [ "$name" -gt 40 ]
}
# The ten buttons in their states: blue panels of 34x18 at
# (500 + 40 (i - 1), 150) in the window, counted inside their gold edges;
# with no save yet and the message unread, quick load (2), load (4) and
# skip (6) show their grey disabled faces instead.
blue() {
  convert "$1" -crop "$2" +repage -write mpr:a +delete \( mpr:a -channel B -separate +channel -threshold 55% \) \
    \( mpr:a -channel R -separate +channel -threshold 40% -negate \) \
    -compose multiply -composite -format '%[fx:round(mean*w*h)]' info:
}
buttons_ok() {
  local i n
  for i in $(seq 0 9); do
    n=$(blue "$1" "26x10+$((504 + 40 * i))+154")
    case $((i + 1)) in
      2 | 4 | 6) [ "$n" -lt 50 ] || { echo "button $((i + 1)): $n blue pixels, not disabled" >&2; return 1; } ;;
      *) [ "$n" -gt 150 ] || { echo "button $((i + 1)): $n blue pixels" >&2; return 1; } ;;
    esac
  done
}
# The first message is typed out when it is complete and two pictures a
# second apart agree.
ok=0
shoot "$WORK/first.png"
for _ in $(seq 20); do
  sleep 1
  kill -0 "$pid" || { echo "FAIL: the engine ended" >&2; exit 1; }
  shoot "$WORK/next.png"
  if first_ok "$WORK/next.png" && [ "$(changed "$WORK/first.png" "$WORK/next.png")" -lt 20 ]; then ok=1; break; fi
  mv "$WORK/next.png" "$WORK/first.png"
done
[ "$ok" = 1 ] || { echo "FAIL: the first message was not typed out in the window" >&2; exit 1; }
buttons_ok "$WORK/next.png" || { echo "FAIL: the window's buttons do not show" >&2; exit 1; }

xdotool mousemove --window "$wid" 640 300 click 1
ok=0
for _ in $(seq 15); do
  sleep 1
  shoot "$WORK/second.png"
  changed=$(changed "$WORK/first.png" "$WORK/second.png")
  dark=$(dark "$WORK/second.png" 800x80+70+62)
  red=$(red "$WORK/second.png" 800x80+70+62)
  echo "after the click: $changed pixels changed, text dark $dark red $red" >&2
  if [ "$changed" -gt 1000 ] && [ "$dark" -gt 400 ] && [ "$red" -lt 10 ]; then ok=1; break; fi
done
[ "$ok" = 1 ] || { echo "FAIL: the click did not bring the next message" >&2; exit 1; }
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the message road did not reach the window"
echo "ok"
