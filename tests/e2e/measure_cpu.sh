#!/usr/bin/env bash
# Measures the CPU the real game uses under a virtual X server: on the main
# menu, and in a round steered so that both default seats run on for a while.
# Not part of the test suite (the figures depend on the machine):
#
#   tests/e2e/measure_cpu.sh build/brask build/data
#
# Prints the share of one core for the whole process, its frame thread and
# its main thread (which presents the frames through SDL).
set -u
brask=$(realpath "$1")
data=$2
. "$(dirname "$0")/xvfb_session.sh"
start_xvfb

(cd "$data" && exec "$brask") >"$work/game.out" 2>&1 &
game=$!
wait_for_game_window "$work/game.out"
hz=$(getconf CLK_TCK)

ticks() { awk '{print $14 + $15}' "$1"; }
# The frame thread is the game's busiest unnamed thread besides the main one.
frame_thread() {
  for t in /proc/"$game"/task/*; do
    [ "$(basename "$t")" = "$game" ] && continue
    [ "$(cat "$t/comm")" = "brask" ] && echo "$(ticks "$t/stat") $t"
  done | sort -n | tail -n1 | cut -d' ' -f2
}
measure() {  # label seconds
  local thread p0 f0 m0 p1 f1 m1
  thread=$(frame_thread)
  p0=$(ticks /proc/"$game"/stat); f0=$(ticks "$thread/stat"); m0=$(ticks /proc/"$game"/task/"$game"/stat)
  sleep "$2"
  p1=$(ticks /proc/"$game"/stat); f1=$(ticks "$thread/stat"); m1=$(ticks /proc/"$game"/task/"$game"/stat)
  share() { echo "scale=1; ($2 - $1) * 100 / ($hz * $3)" | bc; }
  echo "$1 ($2 s): process $(share "$p0" "$p1" "$2")%, frame thread $(share "$f0" "$f1" "$2")%," \
       "main thread $(share "$m0" "$m1" "$2")% of one core"
}
press() { xdotool keydown "$@"; sleep 0.1; xdotool keyup "$@"; }

sleep 1
measure "main menu" 10

# Both seats turn down, later towards each other, later up: about nine
# seconds of play before anyone crashes.
press space
sleep 1.2
press Alt_L Left
( sleep 3.3; press Control_L Right; sleep 1.5; press Control_L Right ) &
turns=$!
measure "round" 8
wait "$turns"
# From the round or from the statistics after it, back to the menu and out.
press space
sleep 0.3
press Escape
sleep 0.5
press Escape
wait "$game"
game=
