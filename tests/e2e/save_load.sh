#!/usr/bin/env bash
# Saves a seat in the real game and loads it back after a restart, under a
# virtual X server: setup screen, seat 3's dialog, a new name, two new keys
# and a new colour, save game 1 with left Ctrl + F1, quit; start again, try
# to load a FIFO (save game 8) and a 200-byte file (save game 7), which must
# change nothing, then load with left Shift + F1. The setup screen must then
# look exactly as it did before the quit, once drawn again without the line
# that tells what the load did.
#
#   save_load.sh BRASK DATA_DIR [SHOT_DIR]
#
# The game runs in a scratch folder holding copies of the data files, so no
# save game is left behind. Exits 77 (skipped) when Xvfb, xdotool or
# ImageMagick is missing.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool import convert
take_game_arguments "$@"

start_xvfb

# ESC until the game ends: on a busy machine a press can fall between two
# polls and be lost, leaving the game a screen short of the menu.
quit_game() {
  quit_with_escape "$work/game.out"
}

start_game
press Return
sleep 0.5
settled_shot setup-fresh
press F3
sleep 0.3
press F3
for _ in 1 2 3 4 5 6 7 8; do press BackSpace; done
for key in z e d 7; do press "$key"; done
press Return
press F4
press k
press F5
press l
press F6
press F6
sleep 0.3
settled_shot dialog-edited
press Return
sleep 0.5
settled_shot setup-edited
chord Control_L F1
sleep 0.3
settled_shot setup-saved
for _ in $(seq 20); do
  [ -f "$work/game/save1.dat" ] && break
  sleep 0.1
done
if [ "$(stat -c %s "$work/game/save1.dat" 2>/dev/null)" != 1480 ]; then
  echo "FAIL: left Ctrl + F1 wrote no 1480-byte save1.dat"; ls -l "$work/game"; exit 1
fi
quit_game

mkfifo "$work/game/save8.dat"
head -c 200 "$work/game/save1.dat" >"$work/game/save7.dat"

start_game
press Return
sleep 0.5
settled_shot setup-restarted
chord Shift_L F8
sleep 0.3
settled_shot setup-fifo
chord Shift_L F7
sleep 0.3
settled_shot setup-short
# Main menu and back: the setup screen drawn again, without the outcome line.
press Escape
press Return
sleep 0.5
settled_shot setup-after-foreign
chord Shift_L F1
sleep 0.3
settled_shot setup-loaded-line
press Escape
press Return
sleep 0.5
settled_shot setup-loaded
press F3
sleep 0.3
settled_shot dialog-loaded
quit_game

if same_picture setup-edited setup-fresh; then
  echo "FAIL: the edits did not show on the setup screen"; exit 1
fi
if ! same_picture setup-restarted setup-fresh; then
  echo "FAIL: the restarted game did not start from the default seats"; exit 1
fi
if same_picture setup-saved setup-edited; then
  echo "FAIL: the setup screen did not say that the save was written"; exit 1
fi
if same_picture setup-fifo setup-restarted || same_picture setup-short setup-restarted || same_picture setup-short setup-fifo; then
  echo "FAIL: the setup screen did not say why the FIFO and the 200-byte file were not loaded"; exit 1
fi
if ! same_picture setup-after-foreign setup-restarted; then
  echo "FAIL: loading a FIFO or a 200-byte file changed the seats"; exit 1
fi
if same_picture setup-loaded-line setup-loaded; then
  echo "FAIL: the setup screen did not say that the save was loaded"; exit 1
fi
if ! same_picture setup-loaded setup-edited; then
  echo "FAIL: after the load the setup screen differs from the one that was saved"; exit 1
fi
if ! same_picture dialog-loaded dialog-edited; then
  echo "FAIL: after the load seat 3's dialog (name, keys, colour) differs from the one that was saved"; exit 1
fi
echo "PASS: seat 3 saved with left Ctrl + F1 and loaded back after a restart with left Shift + F1; a FIFO and a 200-byte save changed nothing"
