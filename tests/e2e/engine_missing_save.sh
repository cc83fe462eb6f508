# "/l" naming a save that does not exist fails the start-up with string 10.
source "$(dirname "$0")/lib.sh"
install_game
set +e
"${ENGINE[@]}" /l"$WORK/save012.x" 2>"$WORK/err"
status=$?
set -e
[ "$status" -eq 1 ] || fail "exit status $status, expected 1"
grep -q "アプリケーション初期化エラーです" "$WORK/err" || fail "message missing: $(cat "$WORK/err")"
echo "ok"
