#!/usr/bin/env bash
# A title picture saved by an image editor, under a virtual X server: the
# game's own title picture rewritten with the 124-byte header editors write
# (colour masks and colour space filled in), the colour table right after
# it. The arena of a round must be black, as with the game's own file.
#
#   title_picture.sh BRASK DATA_DIR [SHOT_DIR]
#
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick or python3 is missing.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool import convert python3
take_game_arguments "$@"

python3 - "$data/quelm4ra.bmp" "$work/game/quelm4ra.bmp" <<'PY'
import struct, sys
old = open(sys.argv[1], 'rb').read()
assert struct.unpack_from('<I', old, 14)[0] == 40
info = bytearray(old[14:54]) + bytearray(84)
struct.pack_into('<I', info, 0, 124)
struct.pack_into('<IIII', info, 40, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
info[56:60] = b'BGRs'
struct.pack_into('<I', info, 108, 4)  # rendering intent: pictures
table, pixels = old[54:54 + 1024], old[54 + 1024:]
offset = 14 + len(info) + len(table)
header = b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset)
open(sys.argv[2], 'wb').write(header + bytes(info) + table + pixels)
PY

fail() { echo "FAIL: $1"; cat "$work/game.out"; exit 1; }
press() {
  xdotool keydown "$1"
  sleep 0.1
  xdotool keyup "$1"
}

start_xvfb
(cd "$work/game" && exec "$brask") >"$work/game.out" 2>&1 &
game=$!
wait_for_game_window "$work/game.out"
press space
sleep 1.5
import -window root "$work/round.png"
[ -n "$shots" ] && mkdir -p "$shots" && cp "$work/round.png" "$shots/title_picture_round.png"
# Points of the arena away from the two cycles' starting lines.
for point in 300,500 512,600 700,450; do
  colour=$(convert "$work/round.png" -format "%[pixel:p{$point}]" info:)
  case "$colour" in
    srgb\(0,0,0\)|black|gray\(0\)) ;;
    *) fail "the arena at $point is $colour, not black" ;;
  esac
done
press Escape
sleep 0.5
press Escape
expect_game_exit_0 "$work/game.out"
echo "PASS: a title picture with a 124-byte header gives a black arena"
