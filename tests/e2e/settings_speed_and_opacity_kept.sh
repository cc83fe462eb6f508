# The reader opens the settings screen with F1 at the first message, clicks
# the fastest text speed and the emptiest window opacity, and closes the
# screen with its close button: the next message shows whole at once
# through a window that lets the scene through. After a quit the settings
# are in the settings key, and the next start types its first message the
# same way and shows the chosen speed on the settings screen, whose quit
# button ends the game.
source "$(dirname "$0")/lib.sh"
CLOSE=$4
install_game
place_message_window
key="$XDG_CONFIG_HOME/Tandrell/brevalon_t.reg"

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
source "$E2E_DIR/quit_lib.sh"

# Mean of a channel expression over a region WxH+X+Y of picture $1, 0..255.
mean() { convert "$1" -crop "$2" +repage -resize '1x1!' -format "%[fx:round(255*$3)]" info:; }
# The settings screen: its page panel (34, 44, 86) in an empty part of it.
settings_shown() {
  shoot "$WORK/s.png"
  local r g b
  r=$(mean "$WORK/s.png" 60x20+700+290 r) g=$(mean "$WORK/s.png" 60x20+700+290 g) b=$(mean "$WORK/s.png" 60x20+700+290 b)
  [ $((r > 22 && r < 46 && g > 32 && g < 56 && b > 74 && b < 98)) -eq 1 ]
}
# The speed button 7 (fastest) drawn as chosen: gold.
fastest_chosen() {
  shoot "$WORK/s.png"
  [ "$(mean "$WORK/s.png" 40x4+775+103 r)" -gt 150 ] && [ "$(mean "$WORK/s.png" 40x4+775+103 b)" -lt 110 ]
}
# The window's opacity preview (light paper) is gone.
preview_clear() {
  shoot "$WORK/s.png"
  [ "$(mean "$WORK/s.png" 150x30+110+615 g)" -lt 120 ]
}
# Waits up to $1 tenths of a second for the test $2.
wait_until() {
  local n=$1
  shift
  for _ in $(seq "$n"); do
    alive
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# The message window region: its light paper pixels, and the pixels of the
# text lines in the story text's brown (the scene's road is a lighter one).
light() {
  convert "$1" -crop 912x175+184+545 +repage -channel RGB -separate -evaluate-sequence min -threshold 47% \
    -format '%[fx:round(mean*w*h)]' info:
}
ink() {
  convert "$1" -crop "${2:-800x80+254+607}" +repage -fuzz 6% -fill white -opaque '#4E321C' -fill black \
    +opaque white -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}
# Pixels that differ between two pictures of the text lines.
text_changed() {
  local n
  n=$(compare -metric AE -fuzz 20% "$1" "$2" null: 2>&1 || true)
  echo "${n%% *}"
}
crop_text() { convert "$1" -crop 640x140+254+565 +repage "$2"; }

start_engine
# The first message typed out in its paper window.
ok=0
for _ in $(seq 200); do
  alive
  shoot "$WORK/first.png"
  if [ "$(light "$WORK/first.png")" -gt 80000 ] && [ "$(ink "$WORK/first.png")" -gt 800 ]; then ok=1; break; fi
  sleep 0.1
done
[ "$ok" = 1 ] || { echo "FAIL: the first message did not show" >&2; exit 1; }
sleep 2

xdotool key --window "$wid" F1
wait_until 100 settings_shown || { echo "FAIL: F1 did not open the settings screen" >&2; exit 1; }
sleep 0.5
click_at 792 113 1
wait_until 50 fastest_chosen || { echo "FAIL: the click did not choose the fastest text" >&2; exit 1; }
click_at 504 670 1
wait_until 50 preview_clear || { echo "FAIL: the click did not clear the window's opacity" >&2; exit 1; }
# The close button (109), the ninth button.
click_at 1105 50 1
for _ in $(seq 100); do settings_shown || break; sleep 0.1; done
settings_shown && { echo "FAIL: the close button did not close the settings screen" >&2; exit 1; }
sleep 1
shoot "$WORK/before.png"
crop_text "$WORK/before.png" "$WORK/before_text.png"

# The next message: the first picture that shows it shows it whole, and the
# window lets the scene through.
click_at 640 300 1
ok=0
for _ in $(seq 150); do
  alive
  shoot "$WORK/next.png"
  crop_text "$WORK/next.png" "$WORK/next_text.png"
  if [ "$(text_changed "$WORK/before_text.png" "$WORK/next_text.png")" -gt 300 ]; then ok=1; break; fi
  sleep 0.05
done
[ "$ok" = 1 ] || { echo "FAIL: the click did not bring the next message" >&2; exit 1; }
# The snow that starts with this message is white: only the ink counts, up
# to the line's timed pause.
head=370x40+262+600
first=$(ink "$WORK/next.png" $head)
sleep 1.5
shoot "$WORK/later.png"
later=$(ink "$WORK/later.png" $head)
paper=$(light "$WORK/later.png")
echo "next message: ink $first when it showed, $later later, $paper light pixels in the window" >&2
[ $((later - first)) -lt 150 ] || { echo "FAIL: the next message was typed, not shown whole" >&2; exit 1; }
[ "$paper" -lt 30000 ] || { echo "FAIL: the window kept its opacity" >&2; exit 1; }

xdotool mousemove --window "$wid" 40 40
ask_to_quit
click_yes
INNER
run_in_display || fail "the settings screen's changes did not take effect"

grep -q '^"MsgSpeed"=hex:04,00,00,00' "$key" || fail "the text speed was not written back"
grep -q '^"MsgAlpha"=hex:01,00,00,00' "$key" || fail "the window opacity was not written back"

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
source "$E2E_DIR/quit_lib.sh"
mean() { convert "$1" -crop "$2" +repage -resize '1x1!' -format "%[fx:round(255*$3)]" info:; }
light() {
  convert "$1" -crop 912x175+184+545 +repage -channel RGB -separate -evaluate-sequence min -threshold 47% \
    -format '%[fx:round(mean*w*h)]' info:
}
ink() {
  convert "$1" -crop 800x80+254+607 +repage -fuzz 6% -fill white -opaque '#4E321C' -fill black +opaque white \
    -colorspace Gray -format '%[fx:round(mean*w*h)]' info:
}
start_engine
# The first message, whole at once, through the clear window.
ok=0
for _ in $(seq 200); do
  alive
  shoot "$WORK/first.png"
  [ "$(ink "$WORK/first.png")" -gt 400 ] && { ok=1; break; }
  sleep 0.05
done
[ "$ok" = 1 ] || { echo "FAIL: the first message did not show after the restart" >&2; exit 1; }
first=$(ink "$WORK/first.png")
sleep 1.5
shoot "$WORK/later.png"
later=$(ink "$WORK/later.png")
paper=$(light "$WORK/later.png")
echo "after the restart: ink $first then $later, $paper light pixels in the window" >&2
[ $((later - first)) -lt 150 ] || { echo "FAIL: the first message was typed after the restart" >&2; exit 1; }
[ "$paper" -lt 30000 ] || { echo "FAIL: the window's opacity was not kept" >&2; exit 1; }

# The settings screen shows the kept speed, and its quit button asks the
# quit question.
xdotool key --window "$wid" F1
ok=0
for _ in $(seq 100); do
  alive
  shoot "$WORK/s.png"
  if [ "$(mean "$WORK/s.png" 40x4+775+103 r)" -gt 150 ] && [ "$(mean "$WORK/s.png" 40x4+775+103 b)" -lt 110 ]; then
    ok=1
    break
  fi
  sleep 0.1
done
[ "$ok" = 1 ] || { echo "FAIL: the settings screen did not show the kept speed" >&2; exit 1; }
sleep 0.5
click_at 865 50 1
wait_for dialog_shown 20 || { echo "FAIL: the quit button did not ask the quit question" >&2; exit 1; }
xdotool mousemove --window "$wid" 40 40
click_yes
INNER
run_in_display || fail "the settings were not kept over a restart"
echo "ok"
