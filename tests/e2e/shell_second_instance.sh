# A second start ends at once with status 0 and leaves the first running.
source "$(dirname "$0")/lib.sh"
install_game
"${ENGINE[@]}" &
first=$!
sleep 1.5
kill -0 "$first" || fail "the first copy did not keep running"
start=$(date +%s)
set +e
timeout 10 "${ENGINE[@]}"
status=$?
set -e
[ "$status" -eq 0 ] || fail "second copy ended with $status"
[ $(( $(date +%s) - start )) -lt 5 ] || fail "second copy did not end at once"
kill -0 "$first" || fail "the first copy ended"
kill -TERM "$first"
wait "$first" || fail "the first copy did not close cleanly"
echo "ok"
