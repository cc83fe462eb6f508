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
skip_to_choice "the first choice"

# The choice glides the pointer onto the first row, once the engine sees
# the mouse in use again: the pointer is moved there, and the first row
# lights once the glide is over (it ends on that row).
wait_for 'xdotool mousemove --window "$wid" 470 222; row_lit 1' 30 \
  || { echo "FAIL: the first row was not hovered after the glide" >&2; exit 1; }
# Then the pointer goes to the second row until that row shows its
# hovered frame; nothing moves the pointer after that.
wait_for 'xdotool mousemove --window "$wid" 640 327; row_lit 2' 30 \
  || { echo "FAIL: the second row was not hovered" >&2; exit 1; }
pick_row xdotool click 1 || { echo "FAIL: the click did not take the row" >&2; exit 1; }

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
click_until rows_shown || { echo "FAIL: the second choice did not show" >&2; exit 1; }

# The second choice with the keys: Up highlights the first row, Enter takes it.
wait_for 'xdotool key --window "$wid" Up; row_lit 1' 20 || { echo "FAIL: Up did not light the first row" >&2; exit 1; }
pick_row xdotool key --window "$wid" Return || { echo "FAIL: Enter did not take the row" >&2; exit 1; }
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
