# The demo's chapter in novel mode, reached after the two choices: its text
# fills the page over the darkened scene, three messages with their names
# take the page's first twelve rows, and the click after the third opens a
# fresh page for the fourth, at the top with the rows below it empty.
source "$(dirname "$0")/lib.sh"
install_game

cat > "$WORK/run.sh" <<'INNER'
set -euo pipefail
start_engine
source "$E2E_DIR/message_window_lib.sh"
source "$E2E_DIR/tour_lib.sh"
source "$E2E_DIR/novel_page_lib.sh"

reach_novel_page

# Clicks, each once the page has settled, until the third message stands
# typed out in rows 8 to 11 with nothing below.
ok=0
for _ in $(seq 8); do
  wait_for page_settled 30 || { echo "FAIL: the page did not settle: $counts" >&2; exit 1; }
  # shellcheck disable=SC2086
  if rows_full 0 11 $counts && rows_empty 12 14 $counts; then ok=1; break; fi
  click_page
done
[ "$ok" = 1 ] || { echo "FAIL: three messages did not fill twelve rows of the page: $counts" >&2; exit 1; }
cp "$WORK/page.png" "$WORK/full_page.png"

# The click after the page's last row: the fourth message on a new page.
click_page
# shellcheck disable=SC2086
new_page() { page_settled && rows_full 0 0 $counts && rows_full 3 3 $counts && rows_empty 5 11 $counts; }
wait_for new_page 30 || { echo "FAIL: the click after the last row did not open a new page: $counts" >&2; exit 1; }
[ "$(bright "$WORK/page.png" "$STRIP")" -lt $((scene * 6 / 10)) ] \
  || { echo "FAIL: the new page is not over the darkened scene" >&2; exit 1; }

kill -TERM "$pid"
wait "$pid"
INNER
run_in_display \
  || fail "the novel chapter did not fill and turn its page"
echo "ok"
