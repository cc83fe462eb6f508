# Helpers of the quit checks, run inside the virtual display.
# shellcheck shell=bash

# The picture of the window at 1280x720.
shoot() {
  import -window root "$WORK/root.png"
  convert "$WORK/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -resize '1280x720!' "$1"
}

# The face of a button inside its frame at (x $1, y 342) in the latest
# picture is near "r g b" $2 (by 18 in each channel).
face_is() {
  local r g b want
  read -r r g b <<<"$(convert "$WORK/dialog.png" -crop "8x8+$1+342" +repage -resize '1x1!' \
    -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:)"
  read -r -a want <<<"$2"
  [ $((r - want[0])) -gt -18 ] && [ $((r - want[0])) -lt 18 ] && [ $((g - want[1])) -gt -18 ] &&
    [ $((g - want[1])) -lt 18 ] && [ $((b - want[2])) -gt -18 ] && [ $((b - want[2])) -lt 18 ]
}
# The face of the plain "no" button (48, 64, 112): the question is on
# screen.
dialog_shown() {
  shoot "$WORK/dialog.png"
  face_is 860 "48 64 112"
}
dialog_gone() { ! dialog_shown; }
# The yes button is the answer: its face is the highlighted one (96, 128,
# 200), and the question shows its plain "no".
yes_chosen() {
  dialog_shown && face_is 660 "96 128 200"
}

# Sends the close box's request and waits (up to 20 s) for the question.
ask_to_quit() {
  "$CLOSE" "$wid"
  wait_for dialog_shown 20 || { echo "FAIL: the close box did not ask the quit question" >&2; exit 1; }
}


# The engine has ended.
ended() { ! kill -0 "$pid" 2>/dev/null; }
# The answer yes by a click on its button, given again while the engine
# runs on (a click during the dialog's opening transition is not taken);
# then the engine ends cleanly.
click_yes() {
  give_until ended click_at 728 356 1 || true
  ends_cleanly
}

# The engine ends by itself (within 30 s) with status 0 (after the answer
# yes, or after what $1 names).
ends_cleanly() {
  local end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ]; do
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
