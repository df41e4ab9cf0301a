#!/usr/bin/env bash
# Who is who, in the real game under a virtual X server whose screen is the
# game's 800 x 600: on a fresh start the setup screen draws the names of
# seats 1 and 2 each in a colour of its own, neither the text's; the
# statistics screen, reached from the menu before any round, names SPACE
# alone, and after a round also R to watch it again.
#
#   seat_colours.sh BRASK DATA_DIR [SHOT_DIR]
#
# Exits 77 (skipped) when Xvfb, xdotool or ImageMagick is missing.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool import convert
take_game_arguments "$@"

start_xvfb 800x600

fail() { echo "FAIL: $*"; exit 1; }
# The colours other than black in a rectangle WxH+X+Y of shot $1, one a line.
colours_in() {
  convert "$work/$1.png" -crop "$2" +repage -unique-colors txt:- | awk 'NR > 1 && $2 != "(0,0,0)" { print $2 }'
}

(cd "$work/game" && exec "$brask") >>"$work/game.out" 2>&1 &
game=$!
wait_for_game_window "$work/game.out"

press Return
settled_shot setup
press Escape
sleep 0.5
press s
settled_shot menu_statistics
press space
sleep 0.5
press space
# Seats 1 and 2 head for each other and end the round within ten seconds.
for _ in $(seq 50); do
  sleep 0.3
  shot round_statistics
  [ -n "$(colours_in round_statistics 200x18+300+530)" ] && break
done
settled_shot round_statistics
# The statistics screen leaves with SPACE only, and takes no key for its
# first second after a round; ESC on the menu ends the game.
sleep 1.5
press space
sleep 0.5
quit_with_escape "$work/game.out"

# The name cells of the setup table's first two rows, and a line of text.
first=$(colours_in setup 110x18+50+380)
second=$(colours_in setup 110x18+50+400)
text=$(colours_in setup 60x18+10+340)
[ "$(echo "$first" | wc -l)" = 1 ] && [ -n "$first" ] || fail "seat 1's name is not in one colour: $first"
[ "$(echo "$second" | wc -l)" = 1 ] && [ -n "$second" ] || fail "seat 2's name is not in one colour: $second"
[ "$first" != "$second" ] || fail "seats 1 and 2 start in the same colour $first"
[ "$first" != "$text" ] && [ "$second" != "$text" ] || fail "a seat's name is in the text colour $text"

# "SPACE - CONTINUE" ends 16 cells after column 300; R's part stands after it.
[ -n "$(colours_in menu_statistics 160x18+300+530)" ] || fail "the statistics screen names no key"
[ -z "$(colours_in menu_statistics 200x18+480+530)" ] || fail "R is named with no round to watch"
[ -n "$(colours_in round_statistics 200x18+480+530)" ] || fail "after a round the statistics screen does not name R"
echo "PASS: seats 1 and 2 start in colours of their own; the statistics screen names R once a round was played"
