#!/usr/bin/env bash
# Phones as seats, in the real game and a real browser: the phones screen's
# QR code is read off a screenshot, ten touch-emulating pages join through
# it and each steers its own seat in a round, a page closed and opened
# again gets its seat back, and a wrong code is refused.
#
#   phones.sh BRASK DATA_DIR [SHOT_DIR]
#
# Runs in a network namespace of its own (see phones_session.sh). Exits 77
# (skipped) when a tool is missing or no namespace can be made.
set -u

. "$(dirname "$0")/phones_session.sh"
require_tools Xvfb xdotool import convert zbarimg chromium chromedriver ip
require_selenium
phones_session "$@"
open_phones_screen

/usr/bin/python3 "$(dirname "$0")/phones.py" "$address" "$work" || fail "the pages did not steer their seats"
keep_shots
quit_with_escape "$work/game.out"
echo "PASS: ten pages joined through the QR code, each steered its seat; a page came back to its seat; a wrong code was refused"
