#!/usr/bin/env bash
# A match on the real game under a virtual X server: the target AUTO (kept
# in brask.conf) is 10 with two seats; seat 1 survives two rounds (7 points
# each) and the second brings the winner screen. Every round then has its
# replay in rounds/ and its line in history.jsonl, and `brask --history`
# gives the totals the last statistics screen shows (--check prints that
# table from the deciding round's replay).
#
#   match_history.sh BRASK DATA_DIR [SHOT_DIR]
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool import convert
take_game_arguments "$@"
start_xvfb

fail() { echo "FAIL: $*"; cat "$work/game.out" 2>/dev/null; exit 1; }

printf 'target = auto\n' >"$work/game/brask.conf"
(cd "$work/game" && exec "$brask") >"$work/game.out" 2>&1 &
game=$!
wait_for_game_window "$work/game.out"

# Seat 2 turns up into the wall; seat 1 turns down, then right, and
# survives the countdown alone.
play_round() {
  press space
  sleep 1.2
  xdotool keydown Right Alt_L
  sleep 0.1
  xdotool keyup Right Alt_L
  sleep 1
  press Control_L
  sleep 5
}

play_round
shot statistics-1
press space
sleep 0.5
play_round
shot winner
[ "$(ls "$work/game/rounds" | wc -l)" -eq 2 ] || fail "rounds/ does not hold the two rounds: $(ls "$work/game/rounds")"

# ESC keeps the totals: the statistics from the menu show them.
press Escape
sleep 0.5
press s
sleep 0.5
shot statistics-2
press space
sleep 0.3

"$brask" --history "$work/game/history.jsonl" >"$work/history.out" 2>"$work/history.err" ||
  fail "--history ended with $?: $(cat "$work/history.err")"
cat "$work/history.out"
[ "$(wc -l <"$work/game/history.jsonl")" -eq 2 ] || fail "history.jsonl does not have one line per round"
[ ! -s "$work/history.err" ] || fail "--history complained: $(cat "$work/history.err")"

# The deciding round's check prints the table the statistics screen showed
# after it: the names' totals there are --history's points.
"$brask" --replay "$work/game/lastround.rpl" --check >"$work/check.out" 2>&1 || fail "--check: $(cat "$work/check.out")"
cat "$work/check.out"
for name in "Player 1" "Player 2"; do
  total=$(grep "^$name " "$work/check.out" | awk '{print $NF}')
  points=$(grep "^$name " "$work/history.out" | awk '{print $5}')
  [ -n "$total" ] && [ "$total" = "$points" ] || fail "$name: statistics total '$total', --history points '$points'"
done
grep -qE '^Player 1 +2 +2 +14 +0 +7 +1$' "$work/history.out" || fail "--history does not show Player 1 winning the match"

quit_with_escape "$work/game.out"
echo "PASS: a match with target AUTO won, every round kept, --history agrees with the statistics"
