# F12 over the first message opens the shortcut menu and the right button
# takes it away again. With the right button set to open the system menu,
# a right click over the message slides the menu in at the right edge; its
# sixth item asks whether to return to the title, "yes" shows the title
# picture, and its first choice starts the story again at the same first
# message.
source "$(dirname "$0")/lib.sh"
install_game
reg="$XDG_CONFIG_HOME/Tandrell/brevalon_t.reg"
sed -i '/^"RButtonMode"=/d' "$reg"
printf '"RButtonMode"=hex:01,00,00,00\r\n' >> "$reg"

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

# "r g b" of the mean of an 8x8 square at (x, y) of the whole picture.
colour_at() {
  full "$WORK/shot.png"
  convert "$WORK/shot.png" -crop "8x8+$1+$2" +repage -resize '1x1!' \
    -format '%[fx:round(255*r)] %[fx:round(255*g)] %[fx:round(255*b)]' info:
}
# The system menu's last item (quit) shows its plain blue face.
menu_shown() {
  local r g b
  read -r r g b <<< "$(colour_at 1130 636)"
  [ "$r" -lt 80 ] && [ "$g" -gt 40 ] && [ "$g" -lt 95 ] && [ "$b" -gt 85 ] && [ "$b" -lt 150 ]
}
# The shortcut menu's "back" tile shows its plain blue face.
shortcut_shown() {
  local r g b
  read -r r g b <<< "$(colour_at 1150 430)"
  [ "$r" -gt 30 ] && [ "$r" -lt 66 ] && [ "$g" -gt 46 ] && [ "$g" -lt 82 ] && [ "$b" -gt 94 ] && [ "$b" -lt 130 ]
}
shortcut_gone() { ! shortcut_shown; }
# The question's plain "no" button.
dialog_shown() {
  local r g b
  read -r r g b <<< "$(colour_at 860 342)"
  [ "$r" -gt 30 ] && [ "$r" -lt 66 ] && [ "$g" -gt 46 ] && [ "$g" -lt 82 ] && [ "$b" -gt 94 ] && [ "$b" -lt 130 ]
}
# The title picture's purple band.
title_shown() {
  local r g b
  read -r r g b <<< "$(colour_at 60 150)"
  [ "$r" -gt 60 ] && [ "$r" -lt 120 ] && [ "$g" -lt 60 ] && [ "$b" -gt 90 ] && [ "$b" -lt 150 ]
}
# The top edge of the first of the title's four choice rows (its gold
# frame at y 74).
first_row_shown() {
  full "$WORK/row.png"
  local n
  n=$(convert "$WORK/row.png" -crop "900x3+190+74" +repage -fuzz 12% -fill white -opaque '#C49648' \
    -fuzz 0 -fill black +opaque white -colorspace Gray -format '%[fx:round(mean*w*h)]' info:)
  [ "$n" -gt 1800 ]
}
# Gives the input "$2"... until the test $1 passes (an input can be lost to
# a screen's opening transition or slide: it is given again after 5 s).
until_shown() { give_until "$@" || { echo "FAIL: waited in vain for $1" >&2; exit 1; }; }

settle "$WORK/first.png"

until_shown shortcut_shown xdotool key --window "$wid" F12
until_shown shortcut_gone click_at 640 60 3

until_shown menu_shown click_at 640 300 3
until_shown dialog_shown click_at 1064 560 1
# One click on yes: given again, it could land on the title's choices.
click_at 728 356 1
wait_for title_shown 30 || { echo "FAIL: yes did not return to the title" >&2; exit 1; }

# Clicks at (x, y) while the test $3 passes, one click a second, up to 40 s:
# each click is given again until what it leads to shows, so that a loaded
# machine loses none.
click_while() {
  local end=$((SECONDS + 40))
  while $3; do
    [ "$SECONDS" -lt "$end" ] || { echo "FAIL: clicks at $1, $2 did not end $3" >&2; exit 1; }
    alive
    click_at "$1" "$2" 1
    sleep 1
  done
}
no_row_shown() { ! first_row_shown; }
# The title's line, then its first choice.
click_while 640 620 no_row_shown
click_while 640 120 title_shown

settle "$WORK/again.png"
# The same text, now in the colour of read text: the glyphs' shapes agree.
for f in first again; do
  convert "$WORK/$f.png" -crop 640x140+70+20 +repage -colorspace Gray -threshold 60% "$WORK/$f-ink.png"
done
n=$(compare -metric AE "$WORK/first-ink.png" "$WORK/again-ink.png" null: 2>&1 || true)
n=${n%% *}
[ "$n" -lt 400 ] || { echo "FAIL: the story did not start at its first message ($n pixels differ)" >&2; exit 1; }
INNER
run_in_display || fail "the menu did not return to the title and the title did not start the story"
echo "ok"
