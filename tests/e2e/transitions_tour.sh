# The demo's transition tour, reached through the story with a held Ctrl
# and the keys at each choice. Half way through the slow fade from the day
# to the night the screen is the blend of the two pictures at the share of
# time passed; the last, slow change is cut short by a click.
source "$(dirname "$0")/lib.sh"
install_game
demo_picture CHIP.ARC tour_day.vip tour_day.png
demo_picture CHIP.ARC tour_night.vip tour_night.png

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"

source "$E2E_DIR/tour_lib.sh"
enter_tour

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
# change, over the day (up to 60 s); a click takes it on, and a second
# click cuts the slow change short.
cut_slow_wipe

kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the transition tour"
echo "ok"
