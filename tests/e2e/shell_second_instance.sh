# A second start ends at once with status 0 and leaves the first running,
# also when it has another runtime folder but the same save folder.
source "$(dirname "$0")/lib.sh"
install_game
"${ENGINE[@]}" &
first=$!
wait_until_running "$first" || fail "the first copy did not keep running"
start=$(date +%s)
set +e
timeout 10 "${ENGINE[@]}"
status=$?
set -e
[ "$status" -eq 0 ] || fail "second copy ended with $status"
[ $(( $(date +%s) - start )) -lt 5 ] || fail "second copy did not end at once"
kill -0 "$first" || fail "the first copy ended"
# Another runtime folder, the same saves: still a second copy.
mkdir -p "$WORK/run2" && chmod 700 "$WORK/run2"
set +e
XDG_RUNTIME_DIR="$WORK/run2" timeout 10 "${ENGINE[@]}"
status=$?
set -e
[ "$status" -eq 0 ] || fail "a copy with another runtime folder ended with $status"
kill -0 "$first" || fail "the first copy ended"
kill -TERM "$first"
wait "$first" || fail "the first copy did not close cleanly"
echo "ok"
