# On a display, the missing settings key is shown in a message box (SDL's
# own box cannot be shown under a bare X server): a window captioned with
# the window title appears while string 11 "レジストリエラーです" is reported;
# OK ends the engine with status 1.
source "$(dirname "$0")/lib.sh"
install_game
rm "$XDG_CONFIG_HOME/Tandrell/brevalon_t.reg"

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
"${ENGINE[@]}" 2>"$WORK/err" &
pid=$!
# The box is the one shown window of the program's own class (the game's
# window would be "brevalon_t").
box=$(timeout 30 xdotool search --sync --onlyvisible --classname '^brevalon$' | head -1) || true
[ -n "$box" ] || { echo "FAIL: no message box; stderr: $(cat "$WORK/err")" >&2; exit 1; }
[ "$(xdotool getwindowname "$box")" = "ブレヴァロン～体験版" ] || { echo "FAIL: the box is captioned $(xdotool getwindowname "$box")" >&2; exit 1; }
grep -q "レジストリエラーです" "$WORK/err" || { echo "FAIL: string 11 missing: $(cat "$WORK/err")" >&2; exit 1; }
kill -0 "$pid" || { echo "FAIL: the engine did not wait for the box" >&2; exit 1; }
xdotool windowfocus --sync "$box"
xdotool key Return
set +e
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
wait "$pid"
status=$?
set -e
[ "$status" -eq 1 ] || { echo "FAIL: exit status $status, expected 1" >&2; exit 1; }
INNER
run_in_display || fail "the missing settings key was not shown in a box"
echo "ok"
