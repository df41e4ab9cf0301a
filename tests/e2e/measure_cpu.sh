#!/usr/bin/env bash
# Measures what the real game costs under a virtual X server, screen by
# screen: the main menu, a round in play, the same round paused, the
# statistics, the setup screen and a seat's dialog. Not part of the test suite (the figures depend on the machine):
#
#   tests/e2e/measure_cpu.sh build/brask build/data [WIDTHxHEIGHT]
#
# The screen is 800x600 unless given. SDL's variables pass through to the
# game (SDL_RENDER_DRIVER=opengl, say, for the accelerated renderer).
# Prints the way frames reach the screen, the seconds from start to the
# first picture, and per screen the share of one core for the whole process
# and for each of its busy threads, and the peak resident memory (VmHWM).
# Shares of a shared, busy machine vary: compare runs made one after the
# other, not against figures of another day.
set -u
brask=$(realpath "$1")
data=$2
size=${3:-800x600}
here=$(dirname "$0")
. "$here/xvfb_session.sh"
start_xvfb "$size"

python3 "$here/first_frame.py" "$data" "$brask" >"$work/first_frame" &
starter=$!
for _ in $(seq 100); do
  game=$(head -n1 "$work/first_frame" 2>/dev/null)
  [ -n "$game" ] && break
  sleep 0.05
done
wait "$starter"
first=$(sed -n 2p "$work/first_frame")
if [ -z "$game" ] || ! kill -0 "$game" 2>/dev/null; then echo "FAIL: the game did not start"; exit 1; fi
window=$(xdotool search --sync --pid "$game" 2>/dev/null | head -n1)
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"

path="window surface (no OpenGL)"
gl=$(grep -o -m1 -E '[^/]*(swrast_dri|libgallium|llvmpipe|_dri)[^/ ]*\.so' /proc/"$game"/maps)
if [ -n "$gl" ]; then
  path="accelerated renderer, OpenGL through $gl"
elif grep -q -E 'libGL(X|_)|libEGL' /proc/"$game"/maps; then
  path="accelerated renderer, OpenGL"
fi
echo "screen $size, render path: $path"
echo "start to first picture: $first s"

# Time on a CPU in nanoseconds, from the scheduler's own account
# (schedstat), not from 10 ms clock ticks: a share near 1 % over a few
# seconds is then exact to a few hundredths.
name=$(tr ' ' '_' </proc/"$game"/comm)  # the game's unnamed threads share it
runtime() { awk '{print $1}' "$1" 2>/dev/null || echo 0; }
snapshot() {  # prints "tid name nanoseconds" for the process and each thread
  local t total=0 line
  for t in /proc/"$game"/task/*; do
    line="$(basename "$t") $(tr ' ' '_' <"$t/comm") $(runtime "$t/schedstat")"
    echo "$line"
    total=$((total + ${line##* }))
  done
  echo "all process $total"
}
measure() {  # label seconds
  local before after
  before=$(snapshot)
  sleep "$2"
  after=$(snapshot)
  local hwm
  hwm=$(awk '/VmHWM/ {printf "%.1f MB", $2 / 1024}' /proc/"$game"/status)
  # Threads by role: the main one, the frame thread (the game's busiest
  # unnamed one besides main), the rest by name with their counts.
  join <(echo "$before" | sort) <(echo "$after" | sort) | awk -v s="$2" -v main="$game" -v gameName="$name" \
    -v label="$1" -v hwm="$hwm" '
    { share = ($5 - $3) * 100 / (1e9 * s) }
    $1 == "all" { total = share; next }
    $1 == main { mainShare = share; next }
    $2 == gameName && share >= frameShare { if (frameTid != "") { other[gameName] += frameShare; count[gameName]++ }
                                           frameShare = share; frameTid = $1; next }
    { name = $2; sub(/[-_:]?[0-9]+$/, "", name); other[name] += share; count[name]++ }
    END {
      line = sprintf("%-10s process %5.2f%%  main %5.2f%%  frame %5.2f%%", label, total, mainShare, frameShare)
      for (n in other) if (other[n] >= 0.01) line = line sprintf("  %s(x%d) %.2f%%", n, count[n], other[n])
      print line "  VmHWM " hwm
    }'
}
press() { xdotool keydown "$@"; sleep 0.1; xdotool keyup "$@"; }

sleep 1
measure menu 8

# Both seats turn down, later towards each other: several seconds of play
# before anyone crashes.
press space
sleep 1.2
press Alt_L Left
( sleep 3.3; press Control_L Right ) &
turns=$!
measure round 5
wait "$turns"
press Pause
sleep 0.5
measure paused 5
press Escape   # back to the menu, the round not scored
sleep 0.5
press s
sleep 0.5
measure statistics 5
press space
sleep 0.5
press Return
sleep 0.5
measure setup 5
press F1
sleep 0.5
measure dialog 5
press Return
sleep 0.5
press Escape
sleep 0.5
press Escape
for _ in $(seq 300); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
game=
