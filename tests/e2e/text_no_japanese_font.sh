# With no face that draws Japanese text (here only a Latin face, or none at
# all) the engine says so at start-up, and the game goes on.
source "$(dirname "$0")/lib.sh"
install_game
mkdir -p "$WORK/fonts"
cat > "$WORK/fonts.conf" <<CONF
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>$WORK/fonts</dir>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <cachedir>$WORK/fontcache</cachedir>
</fontconfig>
CONF
FONTCONFIG_FILE="$WORK/fonts.conf" "${ENGINE[@]}" 2>"$WORK/err" &
pid=$!
said=0
for _ in $(seq 100); do
  grep -q "日本語の文字を表示できるフォントが見つかりません" "$WORK/err" && { said=1; break; }
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ "$said" = 1 ] || fail "no word of the missing font: $(cat "$WORK/err")"
# The game goes on: the engine is still running two seconds later.
for _ in $(seq 20); do
  kill -0 "$pid" 2>/dev/null || fail "the engine ended: $(cat "$WORK/err")"
  sleep 0.1
done
kill -TERM "$pid"
wait "$pid" || fail "the engine did not end cleanly"
echo "ok"
