#!/usr/bin/env bash
# A game on a machine without a sound device, under a virtual X server: the
# closing sound is not heard, and nothing of the sound libraries' search for
# a device reaches the output. Once with SDL's own choice of driver on this
# machine, once with ALSA and a configuration that holds no device at all
# (as on a machine without a sound card, wherever the test runs).
#
#   no_sound_device.sh BRASK DATA_DIR
#
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool
take_game_arguments "$@"
: >"$work/no_devices.conf"

fail() { echo "FAIL: $1"; cat "$work/game.out"; exit 1; }

start_xvfb
for setting in "" "SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=$work/no_devices.conf"; do
  (cd "$work/game" && exec env $setting "$brask") >"$work/game.out" 2>&1 &
  game=$!
  wait_for_game_window "$work/game.out"
  quit_with_escape "$work/game.out"
  # The game's own lines start with its name; any other line is a library's.
  if grep -qv '^brask: ' "$work/game.out"; then fail "lines not of the game's own with '${setting:-the default driver}'"; fi
done
echo "PASS: no sound library lines without a sound device"
