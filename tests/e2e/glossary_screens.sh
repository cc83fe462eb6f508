# The demo's glossary: a click on a word of the message in the glossary's
# colour opens that word's page; the page's list button shows the list,
# where the word just read has no "new" badge, the other word met in the
# message has one, and the word the story never named shows "?" marks; a
# click on the badged row shows its page, after which its badge is gone;
# the right button goes back to the story. The game starts straight at the
# demo's glossary chapter: a copy of the demo is installed with a start
# script of its own that calls "glossary".
source "$(dirname "$0")/lib.sh"
install_demo_with_start <<'SRC'
start:
    CALL-SCRIPT "glossary"
    JUMP start
SRC

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

# Which screen the picture shows, by the colour of the screens' bases at
# (20, 600): the list's is (20, 28, 56), the page's (16, 44, 40).
screen() {
  full "$WORK/shot.png"
  local r g b
  read -r r g b <<< "$(pixel "$WORK/shot.png" 20 600)"
  if [ "$r" -lt 26 ] && [ "$g" -gt 22 ] && [ "$g" -lt 34 ] && [ "$b" -gt 50 ] && [ "$b" -lt 62 ]; then echo list
  elif [ "$r" -lt 22 ] && [ "$g" -gt 38 ] && [ "$g" -lt 50 ] && [ "$b" -gt 34 ] && [ "$b" -lt 46 ]; then echo page
  else echo scene; fi
}
# A click at the picture's point (x, y), the pointer moved there first.
click_at() {
  local wx=$(($1 * WIDTH / 1280)) wy=$(($2 * HEIGHT / 720))
  xdotool mousemove --window "$wid" $((wx + 3)) "$wy"
  sleep 0.1
  xdotool mousemove --window "$wid" "$wx" "$wy"
  sleep 0.2
  xdotool click "${3:-1}"
}
# Clicks at (x, y) until the screen $3 shows (up to $4 s), a click every 2 s;
# $5 names the button (1 left, 3 right).
click_until() {
  local end=$((SECONDS + $4))
  while [ "$SECONDS" -lt "$end" ]; do
    click_at "$1" "$2" "${5:-1}"
    for _ in $(seq 10); do
      alive
      [ "$(screen)" = "$3" ] && return 0
      sleep 0.2
    done
  done
  echo "last screen: $(screen)" >&2
  return 1
}
# Waits (up to 10 s) for the screen's picture to stand still after its
# transition, into $WORK/shot.png.
still() {
  local n
  full "$WORK/still.png"
  for _ in $(seq 20); do
    sleep 0.5
    full "$WORK/shot.png"
    n=$(compare -metric AE -fuzz 4% "$WORK/still.png" "$WORK/shot.png" null: 2>&1 || true)
    [ "${n%% *}" -lt 20 ] && return 0
    cp "$WORK/shot.png" "$WORK/still.png"
  done
  return 1
}
# Pixels of the white title ink in the area WxH+X+Y of the last picture.
ink() {
  convert "$WORK/shot.png" -crop "$1" +repage -channel RGB -separate -evaluate-sequence min -threshold 80% \
    -format '%[fx:round(mean*w*h)]' info:
}
# The "new" badge's red at (117, 48 + 42 row + 7).
badge() {
  local r g b
  read -r r g b <<< "$(pixel "$WORK/shot.png" 117 $((55 + 42 * $1)))"
  [ "$r" -gt 180 ] && [ "$g" -lt 100 ] && [ "$b" -lt 100 ]
}
# The 12x24 half-width cell k of list row $1's title.
cell() { convert "$WORK/shot.png" -crop "12x24+$((140 + 12 * $2))+$((48 + 42 * $1))" +repage "$WORK/cell$2.png"; }
differ() { local n; n=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1 || true); echo "${n%% *}"; }

# The message with the glossary's words at its start: 時計塔 (keyword 1)
# lies at (257, 589) in the picture, 72x24.
settle "$WORK/m1.png"
click_until 290 600 page 30 || { echo "FAIL: a click on the word did not open its page" >&2; exit 1; }
still || true
[ "$(ink 72x24+82+50)" -gt 30 ] || { echo "FAIL: the page shows no title" >&2; exit 1; }
[ "$(ink 640x30+52+138)" -gt 30 ] || { echo "FAIL: the page shows no text" >&2; exit 1; }

# The page's list button (600, 640, 140x48).
click_until 670 664 list 20 || { echo "FAIL: the page's list button did not show the list" >&2; exit 1; }
still || true
cp "$WORK/shot.png" "$WORK/list1.png"
! badge 0 || { echo "FAIL: the word just read still has its badge" >&2; exit 1; }
badge 1 || { echo "FAIL: the word met but not read has no badge" >&2; exit 1; }
[ "$(ink 72x24+140+48)" -gt 30 ] || { echo "FAIL: the first row shows no title" >&2; exit 1; }
# The third row's keyword was never met: six equal "?" cells, with ink.
for k in 0 1 2 3 4 5; do cell 2 "$k"; done
[ "$(ink 72x24+140+132)" -gt 20 ] || { echo "FAIL: the hidden word's row is empty" >&2; exit 1; }
for k in 2 3 4; do
  [ "$(differ "$WORK/cell1.png" "$WORK/cell$k.png")" -lt 8 ] \
    || { echo "FAIL: the hidden word's row is not one mark repeated" >&2; exit 1; }
done
# A title in plain view is no repeated mark.
for k in 0 1 2 3 4 5; do cell 0 "$k"; done
[ "$(differ "$WORK/cell1.png" "$WORK/cell3.png")" -gt 8 ] || { echo "FAIL: the first row looks hidden" >&2; exit 1; }

# The badged row (市場) opens its page; back on the list its badge is gone.
click_until 300 100 page 20 || { echo "FAIL: a click on the list's row did not open its page" >&2; exit 1; }
still || true
[ "$(ink 48x24+82+50)" -gt 30 ] || { echo "FAIL: the second page shows no title" >&2; exit 1; }
click_until 670 664 list 20 || { echo "FAIL: the list did not come back" >&2; exit 1; }
still || true
! badge 1 || { echo "FAIL: the word read still has its badge" >&2; exit 1; }

# The right button goes back to the story.
click_until 640 360 scene 20 3 || { echo "FAIL: the right button did not close the list" >&2; exit 1; }

kill -TERM "$pid"
wait "$pid" || true
INNER
run_in_display || fail "the glossary's screens"
echo "ok"
