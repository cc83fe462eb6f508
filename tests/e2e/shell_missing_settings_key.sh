# Without the settings key the engine says "レジストリエラーです" and fails.
source "$(dirname "$0")/lib.sh"
set +e
"${ENGINE[@]}" 2>"$WORK/err"
status=$?
set -e
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -q "レジストリエラーです" "$WORK/err" || fail "message missing: $(cat "$WORK/err")"
[ ! -e "$XDG_CONFIG_HOME/Tandrell/brevalon_t.reg" ] || fail "the settings key was created"
echo "ok"
