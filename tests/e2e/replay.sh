#!/usr/bin/env bash
# The replay of a round on the real game under a virtual X server: a round
# played leaves lastround.rpl; its check prints the scores and exits 0, a
# changed outcome byte gives 1 and a cut file 2 with a reason; R on the
# statistics screen shows the round again with REPLAY over it, and SPACE
# brings back the very same statistics; watched to its end, the replay
# brings them back by itself, and one SPACE then reaches the menu.
#
#   replay.sh BRASK DATA_DIR [SHOT_DIR]
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -u

brask=$(realpath "$1")
data=$(realpath "$2")
shots=${3:-}

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool import compare

start_xvfb

fail() { echo "FAIL: $*"; exit 1; }
shot() {
  import -window root "$work/$1.png"
  if [ -n "$shots" ]; then mkdir -p "$shots" && cp "$work/$1.png" "$shots/"; fi
}
press() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
}

# The game plays in a folder of its own, which so holds its last round.
mkdir -p "$work/game"
cp "$data"/quelm4ra.bmp "$data"/palette.bmp "$data"/delay.wav "$work/game/"
(cd "$work/game" && exec "$brask") >"$work/game.out" 2>&1 &
game=$!
wait_for_game_window "$work/game.out"

# Seat 2 turns up into the wall; seat 1 turns down, then right, and survives.
press space
sleep 1.3
xdotool keydown Right Alt_L
sleep 0.1
xdotool keyup Right Alt_L
sleep 1
press Control_L
sleep 5
shot statistics
[ -f "$work/game/lastround.rpl" ] || fail "no lastround.rpl after the round"

"$brask" --replay "$work/game/lastround.rpl" --check >"$work/check.out" 2>&1
status=$?
cat "$work/check.out"
[ "$status" -eq 0 ] || fail "--check of the round just played ended with $status"
grep -qE '^Player 1 +YES +NO +7 ' "$work/check.out" || fail "--check does not show seat 1 surviving with 7 points"
grep -qE '^Player 2 +NO +NO +0 ' "$work/check.out" || fail "--check does not show seat 2 out first"

size=$(stat -c %s "$work/game/lastround.rpl")
cp "$work/game/lastround.rpl" "$work/changed.rpl"
# The first seat's round score in the outcome, 132 bytes before the end.
printf '\x09' | dd of="$work/changed.rpl" bs=1 seek=$((size - 132 + 8)) conv=notrunc status=none
"$brask" --replay "$work/changed.rpl" --check >"$work/changed.out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "a changed outcome byte gave $status, not 1"
head -c $((size - 10)) "$work/game/lastround.rpl" >"$work/cut.rpl"
"$brask" --replay "$work/cut.rpl" --check >"$work/cut.out" 2>&1
status=$?
[ "$status" -eq 2 ] || fail "a cut file gave $status, not 2"
grep -q "not a valid replay: " "$work/cut.out" || fail "a cut file gives no reason: $(cat "$work/cut.out")"
cat "$work/cut.out"

press r
sleep 0.6
shot replay-1
sleep 1.2
shot replay-2
compare -metric AE "$work/statistics.png" "$work/replay-1.png" null: 2>/dev/null && fail "R did not change the screen"
compare -metric AE "$work/replay-1.png" "$work/replay-2.png" null: 2>/dev/null && fail "the replay does not move"
press space
sleep 0.5
shot statistics-again
compare -metric AE "$work/statistics.png" "$work/statistics-again.png" null: 2>/dev/null ||
  fail "SPACE after R does not bring back the same statistics"

# Watched to its end: two seconds after it this evening's statistics are
# back, and one SPACE leaves them for the menu, where ESC ends the game.
press r
back=
for _ in $(seq 40); do
  sleep 0.5
  shot replay-ended
  if compare -metric AE "$work/statistics.png" "$work/replay-ended.png" null: 2>/dev/null; then
    back=yes
    break
  fi
done
[ -n "$back" ] || fail "a replay run to its end did not bring back the statistics within 20 s"
press space
sleep 0.5
shot after-one-space
compare -metric AE "$work/statistics.png" "$work/after-one-space.png" null: 2>/dev/null &&
  fail "one SPACE after a replay that ran to its end left the statistics on screen"
press Escape
expect_game_exit_0 "$work/game.out"
echo "PASS: round kept, checked, changed, cut, watched with R and left with SPACE, watched to its end and left with one SPACE"
