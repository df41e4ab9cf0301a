#!/usr/bin/env bash
# Plays the real game under a virtual X server: starts it in a scratch copy
# of its data folder as the README does with the real one, plays one round
# with synthetic keys, leaves the statistics and the menu, and checks that
# the game ends with status 0, that the round's replay went to the copy and
# that the data folder itself is as it was.
#
#   play_round.sh BRASK DATA_DIR [SHOT_DIR]
#
# With SHOT_DIR, screenshots of the menu, the round and the statistics are
# kept there. Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool
take_game_arguments "$@"
# Names, sizes and times: a file the game wrote or replaced there shows.
data_listing() { ls -lA --time-style=full-iso "$data"; }
data_listing >"$work/data.before"

start_xvfb

shot() {
  [ -n "$shots" ] || return 0
  mkdir -p "$shots"
  if command -v import >/dev/null 2>&1; then
    import -window root "$shots/$1.png"
  else
    xwd -root -silent >"$shots/$1.xwd" 2>/dev/null || true
  fi
}

# The game reads the keyboard once per refresh: hold each key for a while.
press() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
}

(cd "$work/game" && exec "$brask") >"$work/game.out" 2>&1 &
game=$!

wait_for_game_window "$work/game.out"
shot menu

press space
# One second of names and wall. Then, in one poll, seat 2 (cursor keys) turns
# up into the top wall and explodes there while seat 1 (left Ctrl / left
# Alt) turns down; a little later seat 1 turns right and runs on alone until
# the countdown ends the round with seat 1 as the survivor.
sleep 1.3
xdotool keydown Right Alt_L
sleep 0.1
xdotool keyup Right Alt_L
sleep 0.15
shot round-1
sleep 0.1
shot round-2
sleep 0.1
shot round-3
sleep 0.8
press Control_L
sleep 5
shot statistics

press space
sleep 0.5
press Escape
sleep 0.3
press Escape 2>/dev/null

expect_game_exit_0 "$work/game.out"
[ -s "$work/game/lastround.rpl" ] || { echo "FAIL: the round left no replay in the game's folder"; exit 1; }
data_listing >"$work/data.after"
if ! cmp -s "$work/data.before" "$work/data.after"; then
  echo "FAIL: the run changed the data folder:"
  diff "$work/data.before" "$work/data.after"
  exit 1
fi
echo "PASS: a round played, statistics shown, game ended with status 0"
