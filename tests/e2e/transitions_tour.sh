# The demo's transition tour, reached through the story with a held Ctrl
# and the keys at each choice. Half way through the slow fade from the day
# to the night the screen is the blend of the two pictures at the share of
# time passed; the last, slow change is cut short by a click.
source "$(dirname "$0")/lib.sh"
install_game
for scene in tour_day tour_night; do
  "$TOOL" extract "$DEMO/CHIP.ARC" "$scene.vip" "$WORK/$scene.vip" >/dev/null
  "$TOOL" decode-image "$WORK/$scene.vip" "$WORK/$scene.png" >/dev/null
done

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

# The part of the picture above the message window.
TOP=1280x500+0+0
top() { convert "$1" -crop "$TOP" +repage "$2"; }
top "$WORK/tour_day.png" "$WORK/day.png"
top "$WORK/tour_night.png" "$WORK/night.png"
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
  wait_for 'xdotool key --window "$wid" Up; first_row_lit' 10 || { echo "FAIL: Up did not light choice $1" >&2; exit 1; }
  xdotool key --window "$wid" Return
}

settle "$WORK/m1.png"
xdotool mousemove --window "$wid" 640 100
take_next_choice 1
take_next_choice 2
take_next_choice "of the tour"

# The fade over 8 s: waits (up to 30 s) for a frame between 40% and 75% of
# the way (the choice's panel has long slid away by then), the share read
# from the mean level, that is the blend of the two pictures at its share
# and differs from both. A frame whose mean merely lies between theirs
# (another change, or one caught mid-update) is passed over, and the next
# looked at.
day=$(mean "$WORK/day.png")
night=$(mean "$WORK/night.png")
share=""
seen=""
end=$((SECONDS + 30))
while [ "$SECONDS" -lt "$end" ]; do
  alive
  full "$WORK/shot.png"
  top "$WORK/shot.png" "$WORK/fade.png"
  s=$(awk -v m="$(mean "$WORK/fade.png")" -v a="$day" -v b="$night" 'BEGIN { printf "%d", (m - a) / (b - a) * 100 + 0.5 }')
  if [ "$s" -ge 40 ] && [ "$s" -le 75 ]; then
    convert "$WORK/day.png" "$WORK/night.png" -define compose:args="$s" -compose blend -composite "$WORK/blend.png"
    n=$(differ "$WORK/fade.png" "$WORK/blend.png" 5%)
    from_day=$(differ "$WORK/fade.png" "$WORK/day.png" 5%)
    from_night=$(differ "$WORK/fade.png" "$WORK/night.png" 5%)
    seen="$seen $s%:$n/$from_day/$from_night"
    if [ "$n" -lt 6400 ] && [ "$from_day" -gt 320000 ] && [ "$from_night" -gt 320000 ]; then share=$s; break; fi
  fi
  sleep 0.1
done
[ -n "$share" ] || { echo "FAIL: no frame half way through the fade is the blend of the pictures (share:differing from the blend/day/night:$seen)" >&2; exit 1; }
echo "the fade at $share% is the blend ($n pixels differ)" >&2

# The rest of the tour runs by itself up to the message before the last
# change, over the day (up to 60 s); a click takes it on.
on_day() { full "$WORK/shot.png"; top "$WORK/shot.png" "$WORK/t.png"; [ "$(differ "$WORK/t.png" "$WORK/day.png" 5%)" -lt 6400 ]; }
# The window's light panel is shown.
window_shown() {
  shoot "$WORK/w.png"
  [ "$(convert "$WORK/w.png" -channel RGB -separate -evaluate-sequence min -threshold 47% -format '%[fx:round(mean*w*h)]' info:)" -gt 80000 ]
}
wait_for 'on_day && window_shown' 90 || { echo "FAIL: the tour did not end on the day with a message" >&2; exit 1; }
settle "$WORK/last.png"
xdotool mousemove --window "$wid" 640 300 click 1
# The change over 10 s has begun (the wipe has left the day's left edge)
# and has not reached a third of the picture; a click then ends it at once
# (the night shows within 5 s, well before the wipe would end).
begun() {
  full "$WORK/shot.png"
  top "$WORK/shot.png" "$WORK/t.png"
  [ "$(differ "$WORK/t.png" "$WORK/day.png" 5%)" -gt 6400 ] && [ "$(differ "$WORK/t.png" "$WORK/night.png" 5%)" -gt 420000 ]
}
wait_for begun 10 || { echo "FAIL: the slow change did not begin, or was done at once" >&2; exit 1; }
xdotool click 1
on_night() { full "$WORK/shot.png"; top "$WORK/shot.png" "$WORK/t.png"; [ "$(differ "$WORK/t.png" "$WORK/night.png" 5%)" -lt 6400 ]; }
wait_for on_night 5 || { echo "FAIL: the click did not cut the change short" >&2; exit 1; }

kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the transition tour"
echo "ok"
