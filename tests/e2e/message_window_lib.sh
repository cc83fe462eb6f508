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
# A choice's two rows are shown in the 1280x720 picture $1: the top edges
# of their gold frames (924x99 at x 178, tops 173 and 278) stand whole over
# whatever scene lies behind them.
choice_rows_shown() {
  local top n
  for top in 173 278; do
    n=$(convert "$1" -crop "900x3+190+$top" +repage -fuzz 12% -fill white -opaque '#C49648' \
      -fuzz 0 -fill black +opaque white -colorspace Gray -format '%[fx:round(mean*w*h)]' info:)
    [ "$n" -gt 1800 ] || return 1
  done
}

# "r g b" of the picture's pixel (x, y).
pixel() { convert "$1" -crop "1x1+$2+$3" +repage -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:; }
