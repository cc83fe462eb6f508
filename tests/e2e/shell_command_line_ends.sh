# A command line that ends the program ("/l" without a name, a slash
# before a blank) does so at once, with no message and status 1, before
# the settings are read.
source "$(dirname "$0")/lib.sh"
install_game
for args in "/l" "/ x" "/s /"; do
  set +e
  # shellcheck disable=SC2086
  "${ENGINE[@]}" $args 2>"$WORK/err"
  status=$?
  set -e
  [ "$status" -eq 1 ] || fail "'$args': exit status $status, expected 1"
  [ ! -s "$WORK/err" ] || fail "'$args': a message was shown: $(cat "$WORK/err")"
done
echo "ok"
