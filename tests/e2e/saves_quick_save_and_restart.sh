# A quick save made in the middle of the demo's first scene brings the game
# back after the engine has ended: started again with "/l" on that file,
# the engine shows the whole saved picture again (the scene, the sprites,
# the message), and a second quick save made there holds the same script
# and position as the first.
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
source "$E2E_DIR/message_window_lib.sh"
source "$E2E_DIR/saves_lib.sh"

# Ends the engine and waits up to 30 s for it to have written its files.
end_engine() {
  kill -TERM "$pid"
  local end=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$end" ]; do kill -0 "$pid" 2>/dev/null || return 0; sleep 0.1; done
  echo "FAIL: the engine did not end" >&2
  exit 1
}

start_engine
settle "$WORK/m1.png"
# The scene is at rest (the sprites have faded in) once two whole pictures
# a second apart agree; that picture is the one the save must bring back.
full "$WORK/before.png"
for _ in $(seq 20); do
  sleep 1
  alive
  full "$WORK/saved.png"
  [ "$(full_diff "$WORK/before.png" "$WORK/saved.png")" -lt $SAME ] && break
  mv "$WORK/saved.png" "$WORK/before.png"
done
xdotool key --window "$wid" F8
first=$(wait_for_save save101)
end_engine
saved_position=$(position "$first")

ENGINE+=(/l"$first")
start_engine
# The saved message is back in the window.
for _ in $(seq 50); do
  alive
  shoot "$WORK/loaded.png"
  [ "$(changed "$WORK/m1.png" "$WORK/loaded.png")" -lt 200 ] && break
  sleep 0.2
done
[ "$(changed "$WORK/m1.png" "$WORK/loaded.png")" -lt 200 ] || { echo "FAIL: the saved message is not shown" >&2; exit 1; }
# And the whole picture around it, once the load's transition has ended.
for _ in $(seq 50); do
  alive
  full "$WORK/loaded_full.png"
  [ "$(full_diff "$WORK/saved.png" "$WORK/loaded_full.png")" -lt $SAME ] && break
  sleep 0.2
done
n=$(full_diff "$WORK/saved.png" "$WORK/loaded_full.png")
[ "$n" -lt $SAME ] || { echo "FAIL: the loaded picture differs from the saved one in $n pixels" >&2; exit 1; }
xdotool key --window "$wid" F8
second=$(wait_for_save save102)
[ "$(position "$second")" = "$saved_position" ] || { echo "FAIL: the loaded game stands elsewhere" >&2; exit 1; }
end_engine
echo ok
INNER
run_in_display
