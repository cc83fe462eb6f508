# The close box asks the quit question over the game: Space keeps the game
# running; asked again, Left chooses yes and Enter ends the program with
# status 0, the settings and the global save written.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/quit_lib.sh"
CLOSE=$4
install_game
prepare_written

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
source "$WORK/quit_lib.sh"
start_engine

ask_to_quit
xdotool key --window "$wid" space
sleep 2
alive
dialog_gone || { echo "FAIL: Space did not take the question away" >&2; exit 1; }

ask_to_quit
xdotool key --window "$wid" Left
sleep 0.5
xdotool key --window "$wid" Return
ends_cleanly
INNER
cp "$(dirname "$0")/quit_lib.sh" "$WORK/quit_lib.sh"
export BREVALON WORK CLOSE ENGINE_DEF="$(declare -p ENGINE)"
SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1920x1080x24" bash -c 'eval "$ENGINE_DEF"; source "$0"' "$WORK/run.sh" \
  || fail "the player could not quit with the keys"
check_written
echo "ok"
