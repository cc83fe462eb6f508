# The demo's town map: a click on the locked castle does nothing, a click on
# the open market takes the story to the market; after the market the
# castle is open and a click there takes the story to the castle. The game
# starts straight at the map walk: a copy of the demo is installed with a
# start script of its own, stored loose beside the archives, that calls the
# demo's "mapwalk".
source "$(dirname "$0")/lib.sh"
install_demo_with_start <<'SRC'
start:
    CALL-SCRIPT "mapwalk"
    JUMP start
SRC

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

# Which scene the picture shows, by a pixel of the sky or the grass at (40, 200).
scene() {
  full "$WORK/shot.png"
  local r g b
  read -r r g b <<< "$(pixel "$WORK/shot.png" 40 200)"
  if [ "$r" -lt 120 ] && [ "$g" -gt 130 ] && [ "$b" -lt 110 ]; then echo map
  elif [ "$r" -gt 200 ] && [ "$g" -gt 150 ] && [ "$b" -lt 160 ]; then echo market
  elif [ "$b" -gt "$r" ] && [ "$r" -lt 120 ]; then echo castle
  else echo other; fi
}
wait_scene() {
  local end=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$end" ]; do
    alive
    [ "$(scene)" = "$1" ] && return 0
    sleep 0.2
  done
  echo "last scene: $(scene)" >&2
  return 1
}
# A click at the picture's point (x, y), the pointer moved there first.
click_at() {
  local wx=$(($1 * WIDTH / 1280)) wy=$(($2 * HEIGHT / 720))
  xdotool mousemove --window "$wid" $((wx + 3)) "$wy"
  sleep 0.1
  xdotool mousemove --window "$wid" "$wx" "$wy"
  sleep 0.2
  xdotool click 1
}
# Clicks at (x, y) until the scene shows (up to $4 s), a click every 2 s.
click_until() {
  local end=$((SECONDS + $4))
  while [ "$SECONDS" -lt "$end" ]; do
    click_at "$1" "$2"
    for _ in $(seq 10); do
      alive
      [ "$(scene)" = "$3" ] && return 0
      sleep 0.2
    done
  done
  return 1
}

wait_scene map 30 || { echo "FAIL: the town map did not show" >&2; exit 1; }
# The castle is locked: its click leaves the map as it is for 3 s.
click_at 920 300
end=$((SECONDS + 3))
while [ "$SECONDS" -lt "$end" ]; do
  [ "$(scene)" = map ] || { echo "FAIL: a click on the locked castle left the map" >&2; exit 1; }
  sleep 0.2
done
click_until 360 420 market 20 || { echo "FAIL: a click on the open market did not take the story there" >&2; exit 1; }
# The market's message waits for a click; then the map comes back with the
# castle open.
click_until 640 300 map 30 || { echo "FAIL: the map did not come back after the market" >&2; exit 1; }
click_until 920 300 castle 20 || { echo "FAIL: the castle did not open after the market" >&2; exit 1; }

kill -TERM "$pid"
wait "$pid" || true
INNER
run_in_display || fail "the town map's areas"
echo "ok"
