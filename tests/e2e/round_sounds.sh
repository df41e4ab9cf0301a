#!/usr/bin/env bash
# The round sounds as the player hears them: the real game under a virtual X
# server with SDL's disk audio driver, which writes everything it plays to a
# file. One round with a crash must hold the get-ready ticks, then the crash
# sound sample for sample, then the round's end; after M on the main menu a
# second round with a crash adds none of them, and brask.conf keeps the
# switch.
#
#   round_sounds.sh BRASK DATA_DIR
#
# Exits 77 (skipped) when Xvfb, xdotool or python3 is missing.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool python3
take_game_arguments "$@"
start_xvfb

fail() { echo "FAIL: $1"; cat "$work/game.out"; exit 1; }

audio="$work/audio.raw"
(cd "$work/game" && exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$audio" "$brask") >"$work/game.out" 2>&1 &
game=$!
wait_for_game_window "$work/game.out"

# Once the get-ready ticks have ended, seat 2 (the cursor keys) turns up into
# the top wall while seat 1 (left Ctrl / left Alt) turns down, away from
# seat 2's trail; a second later seat 1 turns east and runs on alone until
# the countdown ends the round.
a_round_with_a_crash() {
  press space
  sleep 1.3
  xdotool keydown Right Alt_L
  sleep 0.1
  xdotool keyup Right Alt_L
  sleep 1.0
  press Control_L
  sleep 5
}

a_round_with_a_crash
cp "$audio" "$work/first.raw"
press space   # the statistics back to the menu
press m       # sound off
a_round_with_a_crash

cp "$audio" "$work/both.raw"
grep -qx "sound = off" "$work/game/brask.conf" || fail "brask.conf does not keep the switch: $(cat "$work/game/brask.conf" 2>&1)"
press space
quit_with_escape "$work/game.out"

python3 - "$work/game" "$work/first.raw" "$work/both.raw" <<'PY' || fail "the sounds played are not the ones expected"
import struct, sys

folder, first_path, all_path = sys.argv[1:4]

def samples(name):
    data = open(f"{folder}/{name}", "rb").read()
    at = 12
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        if tag == b"data":
            return data[at + 8:at + 8 + size]
        at += 8 + size + size % 2
    sys.exit(f"{name} has no samples")

# The device plays 16-bit frames of two channels, each cue in both: a whole
# cue found byte for byte is that cue, heard alone.
def pattern(name):
    mono = samples(name)
    return b"".join(mono[i:i + 2] * 2 for i in range(0, len(mono), 2))

first = open(first_path, "rb").read()
everything = open(all_path, "rb").read()
at = {name: first.find(pattern(name)) for name in ("getready.wav", "crash.wav", "roundend.wav")}
print("first round, in seconds:", {n: round(a / 176400, 2) if a >= 0 else None for n, a in at.items()})
if min(at.values()) < 0:
    sys.exit("a sound of the first round is missing")
if not at["getready.wav"] < at["crash.wav"] < at["roundend.wav"]:
    sys.exit("the sounds are out of order")
# The crash came about 1.8 s after SPACE, the end some 3.9 s after the crash.
if not 1.2 < (at["crash.wav"] - at["getready.wav"]) / 176400 < 4:
    sys.exit("the crash is not heard when it happened")
if not 3 < (at["roundend.wav"] - at["crash.wav"]) / 176400 < 6:
    sys.exit("the round's end is not heard when it happened")
for name in at:
    if everything.count(pattern(name)) != 1:
        sys.exit(f"{name} heard again with the sound switched off")
if len(everything) < len(first) + 176400 * 5:
    sys.exit("the device stopped playing during the second round")
PY
echo "PASS: the get-ready ticks, the crash and the round's end heard in order; nothing with the sound off"
