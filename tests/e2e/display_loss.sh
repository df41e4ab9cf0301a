#!/usr/bin/env bash
# The display going away under a running round, under a virtual X server:
# once with the game's window killed from outside (xdotool windowkill, which
# closes the game's connection), once with the X server itself ending. Each
# time the game must end by itself at once, with status 1 and "brask: lost
# the display" on standard error, not crash or hang.
#
# The first game also runs without its closing sound: it must name the file
# and the folder it looked in, and play all the same.
#
#   display_loss.sh BRASK DATA_DIR
#
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool
take_game_arguments "$@"

rm "$work/game/delay.wav"

fail() { echo "FAIL: $1"; cat "$work/game.out"; exit 1; }

press() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
}

# Starts a game on the current server and a round in it.
start_round() {
  : >"$work/game.out"
  (cd "$work/game" && exec "$brask") >"$work/game.out" 2>&1 &
  game=$!
  wait_for_game_window "$work/game.out"
  press space
  sleep 1.5
  kill -0 "$game" 2>/dev/null || fail "the game ended during the round"
}

# Waits for the game to end after the display went; it has five seconds on
# a busy machine (it takes well under one when idle).
expect_lost_display() {
  local status= started
  started=$(date +%s%N)
  for _ in $(seq 100); do
    if ! kill -0 "$game" 2>/dev/null; then
      wait "$game"
      status=$?
      break
    fi
    sleep 0.05
  done
  [ -n "$status" ] || fail "$1: the game still runs 5 s after the display went"
  game=
  echo "$1: ended after $(( ($(date +%s%N) - started) / 1000000 )) ms with status $status"
  [ "$status" -eq 1 ] || fail "$1: the game ended with status $status, not 1"
  grep -qx "brask: lost the display" "$work/game.out" || fail "$1: no 'brask: lost the display'"
  if grep -q "AddressSanitizer\|runtime error" "$work/game.out"; then fail "$1: a sanitizer report"; fi
}

start_xvfb
start_round
grep -q "delay.wav in $work/game" "$work/game.out" || fail "the missing closing sound is not named with its folder"
xdotool windowkill "$window"
expect_lost_display "window killed"

start_round
kill "$xvfb"
wait "$xvfb" 2>/dev/null
xvfb=
expect_lost_display "X server ended"
echo "PASS: the game ended with status 1 and said so, both times the display went"
