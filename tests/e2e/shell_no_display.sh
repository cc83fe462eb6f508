# Without a display (no DISPLAY, no WAYLAND_DISPLAY, no driver named) the
# engine does not run unseen: it says "DirectDraw初期化に失敗しました" and fails.
source "$(dirname "$0")/lib.sh"
install_game
unset SDL_VIDEODRIVER DISPLAY WAYLAND_DISPLAY
set +e
timeout 20 "${ENGINE[@]}" 2>"$WORK/err"
status=$?
set -e
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -q "DirectDraw初期化に失敗しました" "$WORK/err" || fail "message missing: $(cat "$WORK/err")"
echo "ok"
