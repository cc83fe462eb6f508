# Helpers of the checks that play the demo's transition tour, run inside the
# virtual display after message_window_lib.sh: the tour is reached through
# the story with a held Ctrl and the keys at each choice, and its pictures
# are compared above the message window.
# shellcheck shell=bash

# The part of the picture above the message window.
TOP=1280x500+0+0
top() { convert "$1" -crop "$TOP" +repage "$2"; }
# Mean level (0..1) of a picture, and the pixels of two pictures further
# apart than the fuzz.
mean() { convert "$1" -colorspace Gray -format '%[fx:mean]' info:; }
differ() { compare -metric AE -fuzz "$3" "$1" "$2" null: 2>&1 | cut -d' ' -f1 || true; }
# A choice's two rows are shown (924x99 at x 178, tops 173 and 278).
rows_shown() {
  full "$WORK/rows.png"
  choice_rows_shown "$WORK/rows.png"
}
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
# The first row is highlighted: brighter than the second.
first_row_lit() {
  full "$WORK/rows.png"
  [ "$(bright "$WORK/rows.png" 900x80+190+183)" -gt "$(bright "$WORK/rows.png" 900x80+190+288)" ]
}
# Ctrl held runs the story to the next choice; Up highlights its first row
# (pressed until the row lights up) and Return takes it.
take_next_choice() {
  wait_for '! rows_shown' 10 || { echo "FAIL: a choice stayed shown" >&2; exit 1; }
  xdotool keydown --window "$wid" Control_L
  local ok=0
  wait_for rows_shown 60 && ok=1
  xdotool keyup --window "$wid" Control_L
  [ "$ok" = 1 ] || { echo "FAIL: choice $1 did not show" >&2; exit 1; }
  # The window with the choice's question, for checks that come back to it.
  shoot "$WORK/asked.png"
  wait_for 'xdotool key --window "$wid" Up; first_row_lit' 20 || { echo "FAIL: Up did not light choice $1" >&2; exit 1; }
  xdotool key --window "$wid" Return
}
# Into the tour: its two scenes from the demo's archive as $WORK/day.png
# and $WORK/night.png (above the window), and the three choices up to it.
enter_tour() {
  top "$WORK/tour_day.png" "$WORK/day.png"
  top "$WORK/tour_night.png" "$WORK/night.png"
  settle "$WORK/m1.png"
  xdotool mousemove --window "$wid" 640 100
  take_next_choice 1
  take_next_choice 2
  take_next_choice "of the tour"
}
# The tour's scenes shown above the window.
on_day() { full "$WORK/shot.png"; top "$WORK/shot.png" "$WORK/t.png"; [ "$(differ "$WORK/t.png" "$WORK/day.png" 5%)" -lt 6400 ]; }
on_night() { full "$WORK/shot.png"; top "$WORK/shot.png" "$WORK/t.png"; [ "$(differ "$WORK/t.png" "$WORK/night.png" 5%)" -lt 6400 ]; }
# The window's light panel is shown.
window_shown() {
  shoot "$WORK/w.png"
  [ "$(convert "$WORK/w.png" -channel RGB -separate -evaluate-sequence min -threshold 47% -format '%[fx:round(mean*w*h)]' info:)" -gt 80000 ]
}
# The slow soft wipe near the tour's end: after the message before it
# (over the day), a click starts it, and once it has begun (left the day's
# left edge, not reached a third of the picture) a second click ends it at
# once (the night shows within 5 s, well before the wipe would end).
begun() {
  full "$WORK/shot.png"
  top "$WORK/shot.png" "$WORK/t.png"
  [ "$(differ "$WORK/t.png" "$WORK/day.png" 5%)" -gt 6400 ] && [ "$(differ "$WORK/t.png" "$WORK/night.png" 5%)" -gt 420000 ]
}
cut_slow_wipe() {
  wait_for 'on_day && window_shown' 90 || { echo "FAIL: the tour did not end on the day with a message" >&2; exit 1; }
  settle "$WORK/last.png"
  xdotool mousemove --window "$wid" 640 300 click 1
  wait_for begun 10 || { echo "FAIL: the slow change did not begin, or was done at once" >&2; exit 1; }
  xdotool click 1
  wait_for on_night 5 || { echo "FAIL: the click did not cut the change short" >&2; exit 1; }
}
