# The demo's chapter in novel mode, reached after the two choices: its text
# fills the page over the darkened scene, three messages with their names
# take the page's first twelve rows, and the click after the third opens a
# fresh page for the fourth, at the top with the rows below it empty.
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"
source "$E2E_DIR/tour_lib.sh"

# Text pixels on the page's fifteen rows, in $WORK/page.png: rows start at
# y 36 and are 33 pixels apart, the text at x 73. The demo's unread text is
# dark brown (red over green over blue); the dark-blue page, the scene's
# grey and red shapes under it, the gold frame of the page and the gold
# dots of the click-wait icon do not pass (the icon leaves a few pixels).
# A pixel passes when r - g and g - b exceed 0.047 and r lies between 0.2
# and 0.55: the colour matrix puts r - g, g - b and r into the three
# channels, and each bound is a threshold (far quicker than the same test
# pixel by pixel, which takes seconds on a loaded machine).
row_counts() {
  convert "$WORK/page.png" -crop 620x495+90+36 +repage -color-matrix '1 -1 0  0 1 -1  1 0 0' -write mpr:m +delete \
    \( mpr:m -channel R -separate +channel -threshold 4.7% \) \( mpr:m -channel G -separate +channel -threshold 4.7% \) \
    -compose multiply -composite \( mpr:m -channel B -separate +channel -threshold 20% \) -compose multiply -composite \
    \( mpr:m -channel B -separate +channel -threshold 55% -negate \) -compose multiply -composite \
    -crop 620x33 +repage -format '%[fx:round(mean*w*h)] ' info:
}
# Rows $1..$2 of the counts $4.. pass the test $3 ("-gt 100": they hold
# text, "-lt 50": they hold none).
rows_are() {
  local first=$1 last=$2 cmp=$3 r=0 n
  shift 3
  for n in "$@"; do
    if [ "$r" -ge "$first" ] && [ "$r" -le "$last" ]; then
      # shellcheck disable=SC2086
      [ "$n" $cmp ] || return 1
    fi
    r=$((r + 1))
  done
}
rows_full() { rows_are "$1" "$2" "-gt 100" "${@:3}"; }
rows_empty() { rows_are "$1" "$2" "-lt 50" "${@:3}"; }
# A strip of the scene below the page's twelfth row and above the window.
STRIP=900x90+150+440
# The page shows: the strip is darkened and its first row holds a name.
page_shown() {
  full "$WORK/page.png"
  [ "$(bright "$WORK/page.png" "$STRIP")" -lt $((scene * 6 / 10)) ] || return 1
  # shellcheck disable=SC2046
  rows_full 0 0 $(row_counts)
}
# The page's text stays the same over a second (each row's count within
# 30 pixels); $counts gets the rows' counts.
page_settled() {
  full "$WORK/page.png"
  local a
  read -r -a a <<< "$(row_counts)"
  sleep 1
  full "$WORK/page.png"
  counts=$(row_counts)
  local r=0 n
  for n in $counts; do
    [ $((n - a[r])) -le 30 ] && [ $((a[r] - n)) -le 30 ] || return 1
    r=$((r + 1))
  done
}
counts=""
click_page() { xdotool mousemove --window "$wid" 640 600 click 1; }

settle "$WORK/m1.png"
xdotool mousemove --window "$wid" 640 100
take_next_choice 1
take_next_choice 2
# The scene's light in the strip while the story window shows.
full "$WORK/scene.png"
scene=$(bright "$WORK/scene.png" "$STRIP")

# The messages after the choices, a click every 3 s, until the page shows.
ok=0
for i in $(seq 300); do
  alive
  page_shown && { ok=1; break; }
  [ $((i % 15)) = 0 ] && click_page
  sleep 0.2
done
[ "$ok" = 1 ] || { echo "FAIL: the novel page did not show over the darkened scene ($(bright "$WORK/page.png" "$STRIP") against $scene)" >&2; exit 1; }

# Clicks, each once the page has settled, until the third message stands
# typed out in rows 8 to 11 with nothing below.
ok=0
for _ in $(seq 8); do
  wait_for page_settled 30 || { echo "FAIL: the page did not settle: $counts" >&2; exit 1; }
  # shellcheck disable=SC2086
  if rows_full 0 11 $counts && rows_empty 12 14 $counts; then ok=1; break; fi
  click_page
done
[ "$ok" = 1 ] || { echo "FAIL: three messages did not fill twelve rows of the page: $counts" >&2; exit 1; }
cp "$WORK/page.png" "$WORK/full_page.png"

# The click after the page's last row: the fourth message on a new page.
click_page
# shellcheck disable=SC2086
new_page() { page_settled && rows_full 0 0 $counts && rows_full 3 3 $counts && rows_empty 5 11 $counts; }
wait_for new_page 30 || { echo "FAIL: the click after the last row did not open a new page: $counts" >&2; exit 1; }
[ "$(bright "$WORK/page.png" "$STRIP")" -lt $((scene * 6 / 10)) ] \
  || { echo "FAIL: the new page is not over the darkened scene" >&2; exit 1; }

kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the novel chapter did not fill and turn its page"
echo "ok"
