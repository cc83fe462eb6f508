# Shared set-up of the whole-program tests: a private home for the settings,
# the saves and the runtime folder, a Japanese locale, SDL without a display.
set -euo pipefail
E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export E2E_DIR
BREVALON=$1
TOOL=$2
DEMO=${3:-}
WORK=$(mktemp -d)
[ -d "$WORK" ] && [ "$WORK" != / ] || { echo "FAIL: no private work folder" >&2; exit 1; }
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data" XDG_RUNTIME_DIR="$WORK/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$WORK/game"
chmod 700 "$XDG_RUNTIME_DIR"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} SDL_AUDIODRIVER=dummy

# The engine under a Japanese locale (set only for it, so that the shell
# does not need the locale installed).
# "${ENGINE[@]}" & gives the engine's own pid in $! (env execs it).
ENGINE=(env LANG=ja_JP.UTF-8 LC_ALL= LC_MESSAGES= "$BREVALON")

# Runs $WORK/run.sh in a new virtual display, with the engine command, the
# exported variables and the helpers of display_lib.sh and sound_lib.sh.
run_in_display() {
  export BREVALON WORK CLOSE ENGINE_DEF="$(declare -p ENGINE)"
  SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1920x1080x24" \
    bash -c 'eval "$ENGINE_DEF"; source "$E2E_DIR/display_lib.sh"; source "$E2E_DIR/sound_lib.sh"; source "$0"' \
    "$WORK/run.sh"
}

fail() { echo "FAIL: $*" >&2; exit 1; }

# Installs the demo game with the start-up dialog switched off.
install_game() { "$TOOL" install --no-dialog "$DEMO" >/dev/null; }

# Installs the demo in $WORK/game, its files linked, with a first script of
# its own read from standard input (a loose script wins over the archives).
install_demo_with_start() {
  ln -s "${DEMO:?}"/* "${WORK:?}/game/"
  "$TOOL" install --no-dialog "$WORK/game" >/dev/null
  cat > "$WORK/START.vss"
  "$TOOL" assemble "$WORK/START.vss" "$WORK/game/START.vsc" >/dev/null
}

# A picture of the demo as a PNG: member $2 of archive $1, decoded to
# $WORK/$3 (an 8-bit mask with --indices as $4, its index bytes as grey
# levels).
demo_picture() {
  "$TOOL" extract "$DEMO/$1" "$2" "$WORK/$2" >/dev/null
  "$TOOL" decode-image ${4:-} "$WORK/$2" "$WORK/$3" >/dev/null
}

# Puts the message window of the installed game at the bottom centre of the
# picture: (184, 545), 912x175.
place_message_window() {
  local reg="$XDG_CONFIG_HOME/Tandrell/brevalon_t.reg"
  sed -i '/^"MsgPos"=/d' "$reg"
  printf '"MsgPos"=hex:b8,00,00,00,21,02,00,00\r\n' >> "$reg"
}

# Waits (up to 30 s) until the engine $1 runs: it holds the lock of its
# save folder, which it takes at start-up once it catches the termination
# signals and holds the one-copy lock.
wait_until_running() {
  local end=$((SECONDS + 30)) lock
  while [ "$SECONDS" -lt "$end" ]; do
    kill -0 "$1" 2>/dev/null || return 1
    for lock in "$XDG_DATA_HOME"/Tandrell/*/.lock; do
      [ -e "$lock" ] && ! flock -n "$lock" true && return 0
    done
    sleep 0.1
  done
  return 1
}

# Waits until the file exists (up to 10 s).
wait_for_file() {
  for _ in $(seq 100); do [ -e "$1" ] && return 0; sleep 0.1; done
  return 1
}

# The sound checks' helpers (use_disk_audio and the measures of the output).
source "$E2E_DIR/sound_lib.sh"
