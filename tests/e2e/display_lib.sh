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
