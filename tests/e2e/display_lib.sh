# Helpers of the scripts that run inside the virtual display (run_in_display
# of lib.sh sources this file before the script).

# Starts the engine and waits for its window: pid, wid and the window's
# geometry X, Y, WIDTH, HEIGHT are set.
start_engine() {
  "${ENGINE[@]}" &
  pid=$!
  wid=$(timeout 10 xdotool search --sync --onlyvisible --class brevalon_t | head -1) || true
  [ -n "$wid" ] || { echo "FAIL: no window" >&2; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}

alive() { kill -0 "$pid" || { echo "FAIL: the engine ended" >&2; exit 1; }; }

# Clicks button $3 at a point of the 1280x720 picture, the pointer moved
# there first.
click_at() {
  local x=$(($1 * WIDTH / 1280)) y=$(($2 * HEIGHT / 720))
  xdotool mousemove --window "$wid" "$x" "$y"
  sleep 0.3
  xdotool mousemove --window "$wid" "$((x + 1))" "$y"
  sleep 0.3
  xdotool click --window "$wid" "$3"
}

# Waits up to 30 s until the window's size is no longer ("full") or again
# ("back") W0 x H0, the size it had in the window; X, Y, WIDTH and HEIGHT
# follow the window.
wait_window_size() {
  for _ in $(seq 150); do
    sleep 0.2
    alive
    eval "$(xdotool getwindowgeometry --shell "$wid")"
    if [ "$1" = full ] && { [ "$WIDTH" != "$W0" ] || [ "$HEIGHT" != "$H0" ]; }; then return 0; fi
    if [ "$1" = back ] && [ "$WIDTH" = "$W0" ] && [ "$HEIGHT" = "$H0" ]; then return 0; fi
  done
  echo "FAIL: the window did not go $1 (${WIDTH}x${HEIGHT})" >&2
  exit 1
}
