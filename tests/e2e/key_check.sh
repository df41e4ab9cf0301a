#!/usr/bin/env bash
# The key check screen of the real game, under a virtual X server whose
# screen is exactly the game's 800 x 600, so a pixel of a screenshot is a
# pixel of the game's frame: TAB on the setup screen lists only the active
# seats; holding seat 1's two keys (left Ctrl and left Alt, one after the
# other, as people do) changes the drawing of its row and of no other row;
# letting go restores it; ESC returns to the setup screen as it was.
#
#   key_check.sh BRASK DATA_DIR [SHOT_DIR]
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool import convert
take_game_arguments "$@"

start_xvfb 800x600

# The pixels of table row $2 (0 for the first) of shot $1: rows are 20
# pixels apart from y = 380.
row() { convert "$work/$1.png" -crop "800x18+0+$((380 + 20 * $2))" +repage rgb:- | cksum; }
# Whether anything is drawn in table row $2 of shot $1.
row_inked() {
  [ "$(convert "$work/$1.png" -crop "800x18+0+$((380 + 20 * $2))" +repage -colorspace Gray -format '%[max]' info:)" != 0 ]
}
fail() { echo "FAIL: $*"; exit 1; }

(cd "$work/game" && exec "$brask") >>"$work/game.out" 2>&1 &
game=$!
wait_for_game_window "$work/game.out"

press Return
sleep 0.5
settled_shot setup
press Tab
sleep 0.3
settled_shot check
xdotool keydown Control_L
sleep 0.1
xdotool keydown Alt_L
sleep 0.3
settled_shot held
xdotool keyup Alt_L
sleep 0.1
xdotool keyup Control_L
sleep 0.3
settled_shot released
press Escape
sleep 0.5
settled_shot back

quit_with_escape "$work/game.out"

[ "$(pixels "$work/check.png")" != "$(pixels "$work/setup.png")" ] || fail "TAB did not change the setup screen"
row_inked setup 2 || fail "the setup screen lists no third seat"
row_inked check 0 && row_inked check 1 || fail "the key check screen does not list seats 1 and 2"
if row_inked check 2; then fail "the key check screen lists a seat that does not play"; fi
[ "$(row held 0)" != "$(row check 0)" ] || fail "holding seat 1's keys did not change its row"
[ "$(row held 1)" = "$(row check 1)" ] || fail "holding seat 1's keys changed seat 2's row"
[ "$(row released 0)" = "$(row check 0)" ] || fail "letting go of seat 1's keys did not restore its row"
[ "$(pixels "$work/back.png")" = "$(pixels "$work/setup.png")" ] || fail "ESC did not return to the setup screen"
echo "PASS: TAB shows the key check with the active seats; held keys light up and go dark again; ESC returns"
