# The demo's first choice, taken with a click on its second row, leads the
# story down the blue door's branch and sets global variable 1000 to 2; the
# second choice, taken with the keys, leads to the scene that reads the
# first choice back. The global save written at the close holds the value.
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

# Pixels of the cyan-blue word and of the red word in the window's text.
blue() {
  convert "$1" -crop 800x80+70+62 +repage -write mpr:a +delete \( mpr:a -channel B -separate +channel -threshold 85% \) \
    \( mpr:a -channel R -separate +channel -threshold 60% -negate \) \
    -compose multiply -composite -format '%[fx:round(mean*w*h)]' info:
}
red() {
  convert "$1" -crop 800x80+70+62 +repage -write mpr:a +delete \( mpr:a -channel R -separate +channel -threshold 70% \) \
    \( mpr:a -channel GB -separate +channel -evaluate-sequence max -threshold 47% -negate \) \
    -compose multiply -composite -format '%[fx:round(mean*w*h)]' info:
}
# Two rows of a choice: 924x99 at x 178, tops 173 and 278.
ROW1=900x80+190+183
ROW2=900x80+190+288
rows_shown() { choice_rows_shown "$1"; }
# Waits up to $1 tenths of a second for the choice's rows.
wait_rows() {
  for _ in $(seq "$1"); do
    alive
    full "$WORK/choice.png"
    rows_shown "$WORK/choice.png" && return 0
    sleep 0.1
  done
  return 1
}
# Waits up to 30 s for a message in the window whose text passes the
# test ($1 blue count, $2 red count).
wait_message() {
  for _ in $(seq 150); do
    alive
    shoot "$WORK/msg.png"
    local b r
    b=$(blue "$WORK/msg.png")
    r=$(red "$WORK/msg.png")
    if eval "$1"; then return 0; fi
    sleep 0.2
  done
  echo "last message: blue $b red $r" >&2
  return 1
}

settle "$WORK/m1.png"
# Ctrl held runs through the messages up to the first choice, where the
# skip stops.
xdotool mousemove --window "$wid" 640 100
xdotool keydown --window "$wid" Control_L
ok=0
wait_rows 300 && ok=1
xdotool keyup --window "$wid" Control_L
[ "$ok" = 1 ] || { echo "FAIL: the first choice did not show" >&2; exit 1; }

# The pointer goes to the second row (the first move may end the glide
# towards the first row), until that row shows its hovered frame.
ok=0
for i in $(seq 100); do
  xdotool mousemove --window "$wid" $((620 + i % 2 * 20)) 327
  sleep 0.2
  full "$WORK/hover.png"
  if [ "$(bright "$WORK/hover.png" "$ROW2")" -gt "$(bright "$WORK/hover.png" "$ROW1")" ]; then ok=1; break; fi
done
[ "$ok" = 1 ] || { echo "FAIL: the second row was not hovered" >&2; exit 1; }
# A click while the side panel still slides in is not taken: the click is
# given again while the rows stay.
take() {
  for _ in $(seq 30); do
    "$@"
    sleep 0.5
    alive
    full "$WORK/after.png"
    rows_shown "$WORK/after.png" || return 0
  done
  return 1
}
take xdotool click 1 || { echo "FAIL: the click did not take the row" >&2; exit 1; }

# The blue door's branch: its first message has the blue word, not the red.
wait_message '[ "$b" -gt 40 ] && [ "$r" -lt 10 ]' || { echo "FAIL: the click did not take the blue branch" >&2; exit 1; }
settle "$WORK/blue_branch.png"

# Clicks away from the rows (one every 3 s: a click on a message still
# typing only finishes it) until the test $1 passes, up to 60 s.
click_until() {
  for i in $(seq 300); do
    alive
    eval "$1" && return 0
    [ $((i % 15)) = 1 ] && xdotool mousemove --window "$wid" 640 100 click 1
    sleep 0.2
  done
  return 1
}
# The bell's message, then the second choice.
click_until 'full "$WORK/choice.png"; rows_shown "$WORK/choice.png"' \
  || { echo "FAIL: the second choice did not show" >&2; exit 1; }

# The second choice with the keys: Up highlights the first row, Enter takes it.
xdotool key --window "$wid" Up
take xdotool key --window "$wid" Return || { echo "FAIL: Enter did not take the row" >&2; exit 1; }
# The scene after the choices reads the first one back: the blue corridor.
blue_read_back() {
  shoot "$WORK/msg.png"
  b=$(blue "$WORK/msg.png")
  r=$(red "$WORK/msg.png")
  [ "$b" -gt 20 ] && [ "$r" -lt 10 ]
}
click_until blue_read_back || { echo "FAIL: the first choice was not read back (blue $b, red $r)" >&2; exit 1; }

kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the demo's choices did not branch the story"
save="$XDG_DATA_HOME/Tandrell/ブレヴァロン～体験版/save000"
[ -f "$save" ] || fail "no global save after shutdown"
value=$(od -An -t d2 -j 4 -N 2 "$save" | tr -d ' ')
[ "$value" = 2 ] || fail "global variable 1000 is $value in the global save"
echo "ok"
