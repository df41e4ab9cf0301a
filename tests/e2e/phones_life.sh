#!/usr/bin/env bash
# A phone's life with the real game, in real (headless Chromium) pages: the
# wake lock through a round, a vibration on the seat's crash, the phone's
# Wi-Fi gone and back, the game killed and started again, the server turned
# off (see phones_life.py).
#
#   phones_life.sh BRASK DATA_DIR [SHOT_DIR]
#
# Runs in a network namespace of its own (see phones_session.sh). Exits 77
# (skipped) when a tool is missing or no namespace can be made.
set -u

. "$(dirname "$0")/phones_session.sh"
require_tools Xvfb xdotool import convert zbarimg chromium chromedriver ip ss
require_selenium
phones_session "$@"
open_phones_screen

# The script kills this game and ends the one it starts again itself.
/usr/bin/python3 "$(dirname "$0")/phones_life.py" "$address" "$work" "$game" "$brask" ||
  fail "the pages did not live as a phone's should"
wait "$game" 2>/dev/null
game=
keep_shots
echo "PASS: wake lock in the round only, a vibration on the own crash only, back after a Wi-Fi loss, told of a game gone and of its server off"
