# The effects tour's rainy night under fog, its news band and the fairy's
# trail, played from the tour's start by clicking through its messages: the
# fog lightens the night sky and its strength swings while it shows; the
# next message has the band's text moving below the top letterbox band
# while the sky under it stands still; the one after has sparkles moving on
# both halves of the sky (the trail is mirrored). The game starts straight
# at the tour: a copy of the demo is installed with a start script of its
# own that calls "effects_tour".
source "$(dirname "$0")/lib.sh"
install_demo_with_start <<'SRC'
start:
    CALL-SCRIPT "effects_tour"
    JUMP start
SRC

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"
source "$E2E_DIR/tour_lib.sh"

# The sky between the top band (87 high) and the roofs, and the band's row.
SKY=900x180+100+100
BAND=1280x36+0+100
UNDER_BAND=900x150+100+150
LEFT=560x380+20+140
RIGHT=560x380+700+140
sky() { full "$WORK/shot.png"; bright "$WORK/shot.png" "$SKY"; }
# Two pictures 0.6 s apart, as $WORK/one.png and $WORK/two.png.
two_shots() { full "$WORK/one.png"; sleep 0.6; alive; full "$WORK/two.png"; }
# Pixels of region $1 that differ between the two pictures.
moved() {
  convert "$WORK/one.png" -crop "$1" +repage "$WORK/r1.png"
  convert "$WORK/two.png" -crop "$1" +repage "$WORK/r2.png"
  differ "$WORK/r1.png" "$WORK/r2.png" 8%
}
# Clicks in the message window until the command $1 succeeds (up to $2 s):
# a click, then up to 3 s of looks before the next.
click_until() {
  local end=$((SECONDS + $2)) look
  while [ "$SECONDS" -lt "$end" ]; do
    xdotool mousemove --window "$wid" 640 640 click 1
    look=$((SECONDS + 3))
    while [ "$SECONDS" -lt "$look" ]; do
      alive
      eval "$1" && return 0
      sleep 0.2
    done
  done
  return 1
}

night() { [ "$(sky)" -lt 130 ]; }
foggy() { local s; s=$(sky); [ "$s" -gt 160 ] && [ "$s" -lt 500 ]; }
steady_fog() { foggy && sleep 0.3 && foggy; }
band_moves() {
  two_shots
  [ "$(moved "$BAND")" -gt 300 ] && [ "$(moved "$UNDER_BAND")" -lt 40 ]
}
# Below the band's row, where the ticker never draws.
fairy_moves() {
  two_shots
  [ "$(moved "$LEFT")" -gt 60 ] && [ "$(moved "$RIGHT")" -gt 60 ]
}

wait_for window_shown 60 || { echo "FAIL: the tour's first message did not show" >&2; exit 1; }
click_until night 60 || { echo "FAIL: the tour's night did not come ($(sky))" >&2; exit 1; }
click_until steady_fog 60 || { echo "FAIL: no fog over the rainy night ($(sky))" >&2; exit 1; }
# The strength swings between its two alphas every four seconds.
low=1000 high=0
for _ in $(seq 16); do
  s=$(sky)
  echo "fog: $s" >&2
  [ "$s" -lt "$low" ] && low=$s
  [ "$s" -gt "$high" ] && high=$s
  [ $((high - low)) -gt 40 ] && break
  sleep 0.3
done
[ $((high - low)) -gt 40 ] || { echo "FAIL: the fog's strength did not swing ($low..$high)" >&2; exit 1; }

click_until band_moves 60 || { echo "FAIL: the news band did not move alone ($(moved "$BAND"), $(moved "$UNDER_BAND"))" >&2; exit 1; }
click_until fairy_moves 60 || { echo "FAIL: no sparkles moving on both halves ($(moved "$LEFT"), $(moved "$RIGHT"))" >&2; exit 1; }
kill -TERM "$pid"
wait "$pid"
INNER
run_in_display || fail "the fog, the news band or the fairy's trail"
echo "ok"
