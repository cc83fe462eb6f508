# Helpers of the scripts that run inside the virtual display (run_in_display
# of lib.sh sources this file before the script).

# Starts the engine and waits for its window: pid, wid and the window's
# geometry X, Y, WIDTH, HEIGHT are set.
start_engine() {
  "${ENGINE[@]}" &
  pid=$!
  wid=$(timeout 30 xdotool search --sync --onlyvisible --class brevalon_t | head -1) || true
  [ -n "$wid" ] || { echo "FAIL: no window" >&2; exit 1; }
  eval "$(xdotool getwindowgeometry --shell "$wid")"
}

alive() { kill -0 "$pid" || { echo "FAIL: the engine ended" >&2; exit 1; }; }

# Waits up to $2 seconds until the command $1 succeeds (a bound in time,
# however long each look takes on a loaded machine).
wait_for() {
  local end=$((SECONDS + $2))
  while [ "$SECONDS" -lt "$end" ]; do
    alive
    eval "$1" && return 0
    sleep 0.1
  done
  return 1
}
# Gives the input "$2"... (a key or a click) until the command $1 succeeds:
# again only while it still fails 5 s after the input, up to 30 s in all.
# An input can be lost to a transition or a slide that is still running,
# and a second one given too soon would act on what the first led to.
give_until() {
  local test=$1 end=$((SECONDS + 30)) given
  shift
  while [ "$SECONDS" -lt "$end" ]; do
    "$@"
    given=$SECONDS
    while [ $((SECONDS - given)) -lt 5 ]; do
      eval "$test" && return 0
      # An engine that has ended fails the check, unless its end was what
      # the input was given for.
      kill -0 "$pid" 2>/dev/null || eval "$test" || alive
      sleep 0.2
    done
  done
  return 1
}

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
