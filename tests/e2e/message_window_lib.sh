# Pictures of the message window under Xvfb, for the scripts that run the
# engine inside xvfb-run. Needs WORK, pid (the engine) and the window's
# geometry X, Y, WIDTH, HEIGHT (xdotool getwindowgeometry --shell); MSG_Y is
# the window's top in the picture (the installer's 525 unless set).

# The 912x175 message window of the 1280x720 picture, from a screenshot of
# the client scaled back to the picture's size.
shoot() {
  import -window root "$WORK/root.png"
  convert "$WORK/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -resize '1280x720!' \
    -crop "912x175+184+${MSG_Y:-525}" +repage "$1"
}
# The whole 1280x720 picture.
full() {
  import -window root "$WORK/root.png"
  convert "$WORK/root.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage -resize '1280x720!' "$1"
}
# Mean brightness (0..1000) of a region WxH+X+Y of a picture.
bright() { convert "$1" -crop "$2" +repage -colorspace Gray -format '%[fx:round(mean*1000)]' info:; }
# Ink of the message text in a window picture.
text_ink() {
  convert "$1" -crop 800x80+70+62 +repage -channel RGB -separate -evaluate-sequence max -threshold 43% -negate \
    -format '%[fx:round(mean*w*h)]' info:
}
# Pixels that differ between the text areas of two window pictures, left of
# the blinking click-wait icon.
changed() {
  convert "$1" -crop 640x140+70+20 +repage "$WORK/a.png"
  convert "$2" -crop 640x140+70+20 +repage "$WORK/b.png"
  local n
  n=$(compare -metric AE -fuzz 20% "$WORK/a.png" "$WORK/b.png" null: 2>&1 || true)
  echo "${n%% *}"
}
# A message is typed out once two pictures a second apart agree.
settle() {
  shoot "$WORK/settle.png"
  for _ in $(seq 15); do
    sleep 1
    alive
    shoot "$1"
    [ "$(changed "$WORK/settle.png" "$1")" -lt 20 ] && return 0
    mv "$1" "$WORK/settle.png"
  done
  echo "FAIL: the text did not settle" >&2
  exit 1
}
# A held Ctrl skips: the key is held until the window's text differs from
# picture $1 (looked at while the key is down, up to 15 s), then released;
# fails when the text stayed.
skip_held() {
  local before=$1 ok=0
  xdotool keydown --window "$wid" Control_L
  wait_for 'shoot "$WORK/skipping.png"; [ "$(changed "$before" "$WORK/skipping.png")" -gt 1000 ]' 15 && ok=1
  xdotool keyup --window "$wid" Control_L
  [ "$ok" = 1 ]
}
# The story's next message: a click above the window, then a wait (up to
# 40 s) until the window's text differs from picture $1 and has settled
# into $2. The click is given again only when nothing has changed 8 s after
# it (a click can go to a transition or a screen effect), so that a slow
# engine is not hurried past a message.
next_message() {
  local end=$((SECONDS + 40)) given=-100
  while [ "$SECONDS" -lt "$end" ]; do
    alive
    if [ $((SECONDS - given)) -ge 8 ]; then
      xdotool mousemove --window "$wid" $((640 * WIDTH / 1280)) $((300 * HEIGHT / 720)) click 1
      given=$SECONDS
    fi
    sleep 0.2
    shoot "$WORK/msg.png"
    [ "$(changed "$1" "$WORK/msg.png")" -gt 500 ] && { settle "$2"; return 0; }
  done
  echo "FAIL: the story did not go on" >&2
  exit 1
}
# A choice's two rows are shown in the 1280x720 picture $1: the top edges
# of their gold frames (924x99 at x 178, tops 173 and 278) stand whole over
# whatever scene lies behind them, and the band below each edge, above the
# row's text, is the row's dark blue inside. (The edges alone are not
# enough: the scene tour's sepia and orange filters turn whole strips of
# the town near the frames' gold.)
choice_rows_shown() {
  local top n
  for top in 173 278; do
    n=$(convert "$1" -crop "900x3+190+$top" +repage -fuzz 12% -fill white -opaque '#C49648' \
      -fuzz 0 -fill black +opaque white -colorspace Gray -format '%[fx:round(mean*w*h)]' info:)
    [ "$n" -gt 1800 ] || return 1
    # Pixels whose blue exceeds their red (b - r put into the red channel
    # by the colour matrix): the inside's blue lets a red scene behind it
    # through by a seventh, which leaves b - r above 0.02 however red the
    # scene.
    n=$(convert "$1" -crop "900x20+190+$((top + 6))" +repage -color-matrix '-1 0 1  0 0 0  0 0 0' \
      -channel R -separate +channel -threshold 1.5% -format '%[fx:round(mean*w*h)]' info:)
    [ "$n" -gt 16000 ] || return 1
  done
}
# The latest picture ($WORK/rows.png) shows a choice's two rows.
rows_shown() {
  full "$WORK/rows.png"
  choice_rows_shown "$WORK/rows.png"
}
# Row $1 (1 or 2) of the choice in the latest picture ($WORK/rows.png) is
# lit, hovered or picked by the keys: its frame is clearly brighter than
# the other row's. (Lit, a frame's mean is about twice the other's; unlit,
# the side panel's stars alone make the two differ by a few thousandths.)
row_lit() {
  full "$WORK/rows.png"
  local lit other
  lit=$(bright "$WORK/rows.png" "900x80+190+$((183 + 105 * ($1 - 1)))")
  other=$(bright "$WORK/rows.png" "900x80+190+$((183 + 105 * (2 - $1)))")
  [ "$lit" -gt $((other + 100)) ]
}
# Gives the input "$@" (a key or a click that picks a row) until the
# choice's rows go: a row is not taken while the side panel still slides in.
pick_row() { give_until '! rows_shown' "$@"; }
# Ctrl held runs the story to the next choice, where the skip stops: the key
# is held until the choice's rows show (up to $2 seconds, 60 unless given),
# then released. $1 names the choice in the failure.
skip_to_choice() {
  xdotool keydown --window "$wid" Control_L
  local ok=0
  wait_for rows_shown "${2:-60}" && ok=1
  xdotool keyup --window "$wid" Control_L
  [ "$ok" = 1 ] || { echo "FAIL: $1 did not show" >&2; exit 1; }
}

# "r g b" of the picture's pixel (x, y).
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:; }
