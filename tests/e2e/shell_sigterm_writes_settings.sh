# SIGTERM, and SIGHUP (the terminal closed), close the program as a
# confirmed close: the settings are written back (the saved values appear
# in the key) and the status is 0.
source "$(dirname "$0")/lib.sh"
install_game
key="$XDG_CONFIG_HOME/Tandrell/brevalon_t.reg"
for sig in TERM HUP; do
  # Drop a saved value: only the close writes it back.
  grep -v '"SkipIcon"' "$key" > "$WORK/key" && cp "$WORK/key" "$key"
  "${ENGINE[@]}" &
  pid=$!
  wait_until_running "$pid" || fail "the engine did not start"
  kill -"$sig" "$pid"
  set +e
  wait "$pid"
  status=$?
  set -e
  [ "$status" -eq 0 ] || fail "exit status $status after SIG$sig"
  grep -q '"SkipIcon"' "$key" || fail "settings were not written back after SIG$sig"
  grep -q '"InstallDir"' "$key" || fail "values the engine does not write were lost"
done
echo "ok"
