# Helpers of the quit checks, run inside the virtual display.
# shellcheck shell=bash

# The picture of the window at 1280x720.
shoot() {
  import -window root "$WORK/root.png"
  convert "$WORK/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -resize '1280x720!' "$1"
}

# The face of the plain "no" button (48, 64, 112) inside its frame: the
# question is on screen.
dialog_shown() {
  shoot "$WORK/dialog.png"
  local rgb
  rgb=$(convert "$WORK/dialog.png" -crop 8x8+860+342 +repage -resize '1x1!' -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:)
  read -r r g b <<<"$rgb"
  [ $((r > 30 && r < 66 && g > 46 && g < 82 && b > 94 && b < 130)) -eq 1 ]
}
dialog_gone() { ! dialog_shown; }

# Sends the close box's request and waits for the question.
ask_to_quit() {
  "$CLOSE" "$wid"
  for _ in $(seq 30); do
    sleep 0.2
    alive
    dialog_shown && return 0
  done
  echo "FAIL: the close box did not ask the quit question" >&2
  exit 1
}


# The engine ends by itself with status 0 (after the answer yes, or after
# what $1 names).
ends_cleanly() {
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the engine did not end after ${1:-yes}" >&2
    kill -TERM "$pid"
    exit 1
  fi
  wait "$pid" || { echo "FAIL: the engine ended with status $?" >&2; exit 1; }
}

# Outside the display: drops a saved value so that only the close can write
# it back, and later checks that it did, with the global save beside it.
prepare_written() {
  key="$XDG_CONFIG_HOME/Tandrell/brevalon_t.reg"
  grep -v '"SkipIcon"' "$key" > "$WORK/key" && cp "$WORK/key" "$key"
  rm -f "$XDG_DATA_HOME/Tandrell/ブレヴァロン～体験版/save000"
}
check_written() {
  grep -q '"SkipIcon"' "$key" || fail "settings were not written back"
  local save="$XDG_DATA_HOME/Tandrell/ブレヴァロン～体験版/save000"
  [ -f "$save" ] || fail "no global save after the quit"
  [ "$(stat -c %s "$save")" -eq 1012261 ] || fail "global save has $(stat -c %s "$save") bytes"
}
