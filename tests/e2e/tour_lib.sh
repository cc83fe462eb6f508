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
# Ctrl held runs the story to the next choice; Up highlights its first row
# (pressed until the row lights up) and Return takes it.
take_next_choice() {
  wait_for '! rows_shown' 10 || { echo "FAIL: a choice stayed shown" >&2; exit 1; }
  skip_to_choice "choice $1"
  # The window with the choice's question, for checks that come back to it.
  shoot "$WORK/asked.png"
  wait_for 'xdotool key --window "$wid" Up; row_lit 1' 20 || { echo "FAIL: Up did not light choice $1" >&2; exit 1; }
  pick_row xdotool key --window "$wid" Return || { echo "FAIL: Return did not take choice $1" >&2; exit 1; }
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
# Milliseconds of the wall clock.
now_ms() { local t=${EPOCHREALTIME//[!0-9]/}; echo $((t / 1000)); }
# The slow soft wipe near the tour's end (10 s): after the message before
# it (over the day), a click starts it, and once it has begun (the picture
# has left the day and not reached the night) a second click ends it at
# once: the night shows in a look taken less than 9 s after the first
# click, before the wipe, started by it, could have ended by itself.
begun() {
  full "$WORK/shot.png"
  top "$WORK/shot.png" "$WORK/t.png"
  [ "$(differ "$WORK/t.png" "$WORK/day.png" 5%)" -gt 6400 ] && [ "$(differ "$WORK/t.png" "$WORK/night.png" 5%)" -gt 6400 ]
}
cut_slow_wipe() {
  wait_for 'on_day && window_shown' 90 || { echo "FAIL: the tour did not end on the day with a message" >&2; exit 1; }
  settle "$WORK/last.png"
  local clicked look
  clicked=$(now_ms)
  xdotool mousemove --window "$wid" 640 300 click 1
  wait_for begun 9 || { echo "FAIL: the slow change did not begin, or was done at once" >&2; exit 1; }
  xdotool click 1
  while :; do
    alive
    look=$(now_ms)
    [ $((look - clicked)) -lt 9000 ] || { echo "FAIL: the click did not cut the change short" >&2; exit 1; }
    on_night && break
    sleep 0.1
  done
  echo "the night showed $((look - clicked)) ms after the click that began the wipe" >&2
}
