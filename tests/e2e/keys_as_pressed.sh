#!/usr/bin/env bash
# Presses keys in the real game as people do, under a virtual X server:
# taps shorter than a refresh on the setup screen; left Ctrl held and F3
# pressed half a second later, which must write save3.dat and open no seat
# dialog; F2 held from its dialog, then left Ctrl, which must write nothing,
# and F3 held, then left Shift, which must load nothing; SPACE and RETURN in one go on the main menu, which must give a
# clean, still setup screen; and a focus loss (to an xmessage window) right
# after SPACE, which must hold the new round still until the focus returns.
#
#   keys_as_pressed.sh BRASK DATA_DIR [SHOT_DIR]
#
# The game runs in a scratch folder holding copies of the data files. Exits 77
# (skipped) when Xvfb, xdotool, ImageMagick or xmessage is missing.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool import convert xmessage
take_game_arguments "$@"

start_xvfb

thief=
stop_thief() { [ -n "$thief" ] && kill "$thief" 2>/dev/null; thief=; }

fail() {
  echo "FAIL: $1"
  stop_thief
  exit 1
}

# The rows of the seat table on the 800 x 600 game window, centred on the
# 1024 x 768 screen.
same_table() {
  [ "$(convert "$work/$1.png" -crop 800x200+112+460 rgb:- | cksum)" = \
    "$(convert "$work/$2.png" -crop 800x200+112+460 rgb:- | cksum)" ]
}

# Down and up in one go, far quicker than a refresh.
tap() {
  xdotool key --delay 0 "$1"
  sleep 0.2
}

(cd "$work/game" && exec "$brask") >"$work/game.out" 2>&1 &
game=$!
wait_for_game_window "$work/game.out"

press Return
settled_shot setup-fresh

# Short taps.
for _ in 1 2 3; do tap Up; done
settled_shot setup-taps-up
for _ in 1 2 3; do tap Down; done
settled_shot setup-taps-down
same_picture setup-taps-up setup-fresh && fail "three taps of UP shorter than a refresh changed nothing"
same_picture setup-taps-down setup-fresh || fail "three taps of DOWN did not bring the wait states back to 0"

# The modifier first, the function key a good while later.
xdotool keydown Control_L
sleep 0.5
press F3
xdotool keyup Control_L
for _ in $(seq 20); do
  [ -f "$work/game/save3.dat" ] && break
  sleep 0.1
done
[ "$(stat -c %s "$work/game/save3.dat" 2>/dev/null)" = 1480 ] ||
  fail "left Ctrl held, then F3, wrote no 1480-byte save3.dat"
settled_shot setup-ctrl-f3
same_table setup-ctrl-f3 setup-fresh || fail "left Ctrl held, then F3, left the setup screen (seat 3's dialog?)"

# Backwards chords: a function key still held from the dialog it opened,
# then the modifier. Neither writes nor loads anything. Save game 3 is given
# another first name, so a load would show.
printf 'LOADED' | dd of="$work/game/save3.dat" bs=1 seek=8 conv=notrunc status=none
backwards_chord() {
  xdotool keydown "$1"
  sleep 0.3
  press Return
  settled_shot "held-$1"
  xdotool keydown "$2"
  sleep 0.5
  xdotool keyup "$2"
  xdotool keyup "$1"
  sleep 0.3
  settled_shot "held-$1-then-$2"
}
backwards_chord F2 Control_L
[ -e "$work/game/save2.dat" ] && fail "F2 held from its dialog, then left Ctrl, wrote save2.dat"
same_picture held-F2-then-Control_L held-F2 || fail "F2 held from its dialog, then left Ctrl, changed the setup screen"
backwards_chord F3 Shift_L
same_picture held-F3-then-Shift_L held-F3 || fail "F3 held from its dialog, then left Shift, changed the setup screen (loaded save game 3?)"

# SPACE and RETURN together on the main menu. RETURN goes first: should a
# busy machine split the two into different polls, SPACE then lands on the
# setup screen, where it does nothing, instead of starting a round alone.
press Escape
sleep 0.5
xdotool keydown --delay 0 Return+space
sleep 0.1
xdotool keyup --delay 0 space+Return
sleep 2.5
shot together-1
sleep 1
shot together-2
same_picture together-1 together-2 || fail "something moves behind the setup screen after SPACE+RETURN"
same_picture together-1 setup-fresh || fail "SPACE+RETURN did not show the clean setup screen"

# A focus loss right after SPACE: the get-ready second passes without the focus.
press Escape
sleep 0.5
xmessage -geometry +0+0 "focus thief" &
thief=$!
thief_window=
for _ in $(seq 50); do
  thief_window=$(xdotool search --class xmessage 2>/dev/null | head -n1)
  [ -n "$thief_window" ] && break
  sleep 0.1
done
[ -n "$thief_window" ] || fail "no xmessage window appeared"
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.5
press space
xdotool windowfocus "$thief_window"
sleep 2.5
shot unfocused-1
sleep 1
shot unfocused-2
xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
sleep 0.5
shot focused-1
sleep 0.3
shot focused-2
same_picture unfocused-1 unfocused-2 || fail "the round moved while the window had no focus"
same_picture focused-1 focused-2 && fail "the round did not go on when the focus came back"
stop_thief

# ESC until the game ends: the round, then the main menu.
quit_with_escape "$work/game.out"
echo "PASS: short taps counted, left Ctrl held then F3 saved, F2 or F3 held then the modifier did nothing, SPACE+RETURN gave a still setup screen, a focus loss after SPACE held the round until the focus returned"
