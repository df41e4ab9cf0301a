#!/usr/bin/env bash
# Quitting with a replaced, minute-long closing sound, under a virtual X
# server and SDL's disk audio driver (which plays at the real pace). ESC on
# the menu takes the window off the screen at once; the sound plays on after
# it, up to its three-second limit, and the game then ends with status 0.
# SIGHUP takes the same close road (the game stays up to play the sound), and
# a second close request, SIGTERM, ends the game at once with status 0.
#
#   quitting.sh BRASK DATA_DIR
#
# Exits 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool python3
take_game_arguments "$@"

# 6,000 samples at 100 Hz, 8 bits, mono: a minute of sound.
python3 - "$work/game/delay.wav" <<'PY'
import struct, sys
samples = bytes((i * 7) % 256 for i in range(6000))
header = b'RIFF' + struct.pack('<I', 36 + len(samples)) + b'WAVE'
header += b'fmt ' + struct.pack('<IHHIIHH', 16, 1, 1, 100, 100, 1, 8)
header += b'data' + struct.pack('<I', len(samples))
open(sys.argv[1], 'wb').write(header + samples)
PY

fail() { echo "FAIL: $1"; cat "$work/game.out"; exit 1; }

start_xvfb
start_game() {
  rm -f "$work/played.raw"
  (cd "$work/game" && SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/played.raw" exec "$brask") >"$work/game.out" 2>&1 &
  game=$!
  wait_for_game_window "$work/game.out"
}
window_on_screen() { [ -n "$(xdotool search --onlyvisible --pid "$game" 2>/dev/null)" ]; }

start_game
xdotool keydown Escape
sleep 0.05
xdotool keyup Escape
# The window leaves the screen before the sound has played for long: once it
# is gone, the game must still be playing the sound a second later.
for _ in $(seq 30); do
  window_on_screen || break
  sleep 0.1
done
window_on_screen && fail "the window stays on the screen 3 s after ESC"
kill -0 "$game" 2>/dev/null || fail "the game ended before the window went: no closing sound after it"
sleep 1
kill -0 "$game" 2>/dev/null || fail "the window stayed on the screen for the whole closing sound"
expect_game_exit_0 "$work/game.out"
# The driver writes what it played when the device closes.
[ -s "$work/played.raw" ] || fail "no closing sound played after the window went"

start_game

kill -HUP "$game"
sleep 1
kill -0 "$game" 2>/dev/null || { wait "$game"; fail "SIGHUP ended the game (status $?) without its closing sound"; }

kill -TERM "$game"
status=
for _ in $(seq 20); do
  if ! kill -0 "$game" 2>/dev/null; then
    wait "$game"
    status=$?
    break
  fi
  sleep 0.05
done
[ -n "$status" ] || fail "the game still plays its closing sound 1 s after a second close request"
game=
[ "$status" -eq 0 ] || fail "the game ended with status $status, not 0"
echo "PASS: ESC took the window away before the closing sound; SIGHUP closed the game like SIGTERM, and a second request cut the closing sound"
