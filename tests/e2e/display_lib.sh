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
