# The novel page in the demo's window: text on its rows, whether it shows
# over the darkened scene, whether it has settled. Sourced inside run.sh.
# shellcheck shell=bash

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
# The same counts for text already read, drawn red (#B74B4B): a pixel
# passes when r - g exceeds 0.25, which neither the page, the scene under
# it nor the gold click-wait icon reach.
read_row_counts() {
  convert "$WORK/page.png" -crop 620x495+90+36 +repage -color-matrix '1 -1 0  0 0 0  0 0 0' \
    -channel R -separate +channel -threshold 25% -crop 620x33 +repage -format '%[fx:round(mean*w*h)] ' info:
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
# The page shows: the strip is darkened below $scene (its light while the
# story window shows) and the page's first row holds a name.
page_shown() {
  full "$WORK/page.png"
  [ "$(bright "$WORK/page.png" "$STRIP")" -lt $((scene * 6 / 10)) ] || return 1
  # shellcheck disable=SC2046
  rows_full 0 0 $(row_counts)
}
# The page's text stays the same over a second (each row's count within
# 30 pixels); $counts gets the rows' counts, by row_counts or by the
# counter $1.
page_settled() {
  local counter=${1:-row_counts}
  full "$WORK/page.png"
  local a
  read -r -a a <<< "$($counter)"
  sleep 1
  full "$WORK/page.png"
  counts=$($counter)
  local r=0 n
  for n in $counts; do
    [ $((n - a[r])) -le 30 ] && [ $((a[r] - n)) -le 30 ] || return 1
    r=$((r + 1))
  done
}
counts=""
click_page() { xdotool mousemove --window "$wid" 640 600 click 1; }
# From the first message through both choices until the novel page shows:
# $scene gets the strip's light while the story window shows, then the
# messages after the choices are clicked on every 3 s. The check fails
# when the page has not shown within 60 s.
reach_novel_page() {
  settle "$WORK/m1.png"
  xdotool mousemove --window "$wid" 640 100
  take_next_choice 1
  take_next_choice 2
  full "$WORK/scene.png"
  scene=$(bright "$WORK/scene.png" "$STRIP")
  local i
  for i in $(seq 300); do
    alive
    page_shown && return 0
    [ $((i % 15)) = 0 ] && click_page
    sleep 0.2
  done
  echo "FAIL: the novel page did not show over the darkened scene ($(bright "$WORK/page.png" "$STRIP") against $scene)" >&2
  exit 1
}
