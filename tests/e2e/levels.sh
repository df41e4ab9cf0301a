#!/usr/bin/env bash
# Computer levels and the demo in the real game, under a virtual X server.
# Seat 3's dialog: F1 three times (ACTIVE, ONE KEY, KI), F8 twice (HARD,
# MASTER), RETURN; the setup screen shows it, save game 1 holds MASTER in
# seat 3's record, and after a restart the loaded setup screen looks as it
# did. Then a minute on the menu without a key brings the demo (a dark
# arena instead of the bright title), a key brings the menu back, and the
# setup screen shows the seats as they were.
#
#   levels.sh BRASK DATA_DIR [SHOT_DIR]
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool import convert od
take_game_arguments "$@"

start_xvfb

# Mean brightness of a screenshot, 0 (black) to 100.
brightness() { convert "$work/$1.png" -colorspace gray -format "%[fx:int(100*mean)]" info:; }

# The byte at offset $2 of save game file $1.
byte_at() { od -An -tu1 -j "$2" -N1 "$1" | tr -d ' '; }

start_game
press Return
sleep 0.5
settled_shot setup-fresh
press F3
sleep 0.3
for _ in 1 2 3; do press F1; done
press F8
press F8
sleep 0.3
settled_shot dialog-master
press Return
sleep 0.5
settled_shot setup-master
chord Control_L F1
for _ in $(seq 20); do
  [ -f "$work/game/save1.dat" ] && break
  sleep 0.1
done
save="$work/game/save1.dat"
# Seat 3's record starts at byte 296: active at 80, the level at 94, human at 144.
if [ "$(byte_at "$save" 376)" != 1 ] || [ "$(byte_at "$save" 440)" != 0 ] || [ "$(byte_at "$save" 390)" != 3 ]; then
  echo "FAIL: save game 1 does not hold seat 3 as an active MASTER computer seat"; exit 1
fi
quit_with_escape "$work/game.out"

start_game
press Return
sleep 0.5
settled_shot setup-restarted
chord Shift_L F1
press Escape
press Return
sleep 0.5
settled_shot setup-loaded
press Escape
sleep 1
settled_shot menu
# A minute without a key, and a little more for a busy machine.
sleep 63
shot demo
press a
sleep 1
shot menu-again
press Return
sleep 0.5
settled_shot setup-after-demo
quit_with_escape "$work/game.out"

if same_picture setup-master setup-fresh; then
  echo "FAIL: the setup screen did not change for a MASTER seat"; exit 1
fi
if ! same_picture setup-restarted setup-fresh; then
  echo "FAIL: the restarted game did not start from the default seats"; exit 1
fi
if ! same_picture setup-loaded setup-master; then
  echo "FAIL: after loading save game 1 the setup screen differs from the one saved"; exit 1
fi
if [ "$(brightness demo)" -ge "$(( $(brightness menu) / 3 ))" ]; then
  echo "FAIL: no demo after a minute on the menu (brightness $(brightness demo) against $(brightness menu))"; exit 1
fi
if [ "$(brightness menu-again)" -lt "$(( $(brightness menu) * 2 / 3 ))" ]; then
  echo "FAIL: a key did not bring the menu back from the demo"; exit 1
fi
if ! same_picture setup-after-demo setup-loaded; then
  echo "FAIL: the demo left the seats changed"; exit 1
fi
echo "PASS: a MASTER seat set in its dialog is shown, saved and loaded; the demo came after a minute and a key ended it"
