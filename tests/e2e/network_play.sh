#!/usr/bin/env bash
# A host and a joined game on loopback, each on a virtual X server of its
# own: the host's seat 2 dialog takes a key pressed on the joined machine,
# both screens show the same setup screen in the host's colours (the joined
# machine's own files have others), a round in which both machines steer
# looks the same paused, ends with the same lastround.rpl on both and the
# same statistics screen, a replay watched with R looks the same paused with
# its word over it, and when the host ends the joined game says so and
# exits 0.
#
#   network_play.sh BRASK DATA_DIR [SHOT_DIR]
#
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick or python3 is missing.
set -u

brask=$(realpath "$1")
data=$(realpath "$2")
shots=${3:-}

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool import compare python3

fail() { echo "FAIL: $*"; cat "$work/host.out" "$work/joined.out" 2>/dev/null; exit 1; }

# The joined game's own X server; the host's is the session's.
start_xvfb
host_display=$DISPLAY
Xvfb -displayfd 6 -screen 0 1024x768x24 -nolisten tcp -noreset 6>"$work/display2" 2>"$work/xvfb2.log" &
xvfb2=$!
joined=
cleanup_joined() {
  [ -n "$joined" ] && kill "$joined" 2>/dev/null
  kill "$xvfb2" 2>/dev/null
  xvfb_session_cleanup
}
trap cleanup_joined EXIT
joined_display=$(display_from "$work/display2" "$work/xvfb2.log") || exit 1

on() { DISPLAY=$1 xdotool keydown "$2"; sleep 0.1; DISPLAY=$1 xdotool keyup "$2"; sleep 0.3; }
shot() {
  DISPLAY=$1 import -window root "$work/$2.png"
  if [ -n "$shots" ]; then mkdir -p "$shots" && cp "$work/$2.png" "$shots/"; fi
}
same() { [ "$(compare -metric AE "$work/$1.png" "$work/$2.png" null: 2>&1)" = 0 ]; }

# A port of its own, so runs side by side do not meet.
port=$((20000 + $$ % 20000))
for folder in host joined; do
  mkdir -p "$work/$folder"
  cp "$data"/quelm4ra.bmp "$data"/palette.bmp "$data"/delay.wav "$work/$folder/"
done
# The joined machine's title picture has other colours (each entry turned
# to its negative): whatever it shows of the host's it draws in the host's.
python3 - "$work/joined/quelm4ra.bmp" <<'PY'
import sys
path = sys.argv[1]
data = bytearray(open(path, "rb").read())
for entry in range(256):
    at = 54 + 4 * entry
    data[at:at + 3] = bytes(255 - b for b in data[at:at + 3])
open(path, "wb").write(data)
PY
(cd "$work/host" && DISPLAY=$host_display exec "$brask" --host --port "$port") >"$work/host.out" 2>&1 &
game=$!
wait_for_game_window "$work/host.out"
line=$(head -n1 "$work/host.out")
code=$(sed -n 's/^HOSTING ON .*:'"$port"' CODE \([0-9]\{6\}\) - 1 MACHINES$/\1/p' <<<"$line")
[ -n "$code" ] || fail "the host printed '$line'"

(cd "$work/joined" && DISPLAY=$joined_display exec "$brask" --join "127.0.0.1:$port" 000000) >"$work/wrong.out" 2>&1
grep -q "refused the code" "$work/wrong.out" || fail "a wrong code was not refused: $(cat "$work/wrong.out")"

(cd "$work/joined" && DISPLAY=$joined_display exec "$brask" --join "127.0.0.1:$port" "$code") >"$work/joined.out" 2>&1 &
joined=$!
for _ in $(seq 100); do grep -q "as machine 2" "$work/joined.out" && break; sleep 0.1; done
grep -q "as machine 2" "$work/joined.out" || fail "the joined game was not admitted"
sleep 2

# Seat 2's left key is pressed on the joined machine, and its colour changed
# with F6 on the host.
on "$host_display" Return
on "$host_display" F2
on "$host_display" F4
on "$joined_display" a
on "$host_display" F6
sleep 0.5
shot "$host_display" dialog_host
shot "$joined_display" dialog_joined
same dialog_host dialog_joined || fail "the joined machine does not show the host's dialog"
on "$host_display" Return
sleep 0.5
shot "$host_display" setup_host
shot "$joined_display" setup_joined
same setup_host setup_joined || fail "the joined machine does not show the host's setup screen"

# A round: seat 1 (host, LALT) and seat 2 (joined, its A) both turn down,
# away from each other.
on "$host_display" Escape
on "$host_display" space
sleep 1.6
on "$host_display" alt
on "$joined_display" a
# PAUSE on the host: both machines stand still on the same field, in the
# same colours, with the same word over it.
sleep 0.4
on "$host_display" Pause
sleep 0.6
shot "$host_display" paused_host
shot "$joined_display" paused_joined
same paused_host paused_joined || fail "the paused round differs between the machines"
same paused_host setup_host && fail "PAUSE did not show the round"
on "$host_display" Pause
# Both run down to the wall; the round ends when both are out.
for _ in $(seq 150); do
  [ -s "$work/host/lastround.rpl" ] && [ -s "$work/joined/lastround.rpl" ] && break
  sleep 0.1
done
sleep 1
cmp -s "$work/host/lastround.rpl" "$work/joined/lastround.rpl" || fail "the two lastround.rpl differ"
# The joined machine's key is in the round's polls: code 0x81E, machine 2's A.
python3 - "$work/host/lastround.rpl" <<'PY' || fail "machine 2's key is not in the round"
import sys
data = open(sys.argv[1], "rb").read()
polls = 12 + 10 * 148 + 16 + 0x2300 // 8 + 4
sys.exit(0 if b"\x1e\x08" in data[polls:-(10 * 12 + 12)] else 1)
PY
"$brask" --replay "$work/host/lastround.rpl" --check >"$work/check.out" || fail "the replay does not check: $(cat "$work/check.out")"
shot "$host_display" statistics_host
shot "$joined_display" statistics_joined
same statistics_host statistics_joined || fail "the statistics screens differ"

# R on the host: both show the replay with REPLAY over it, and paused,
# REPLAY - PAUSED.
sleep 1.2
on "$host_display" r
sleep 0.4
on "$host_display" Pause
sleep 0.6
shot "$host_display" replay_host
shot "$joined_display" replay_joined
same replay_host replay_joined || fail "the paused replay differs between the machines"
same replay_host statistics_host && fail "R did not show the replay"
on "$host_display" Escape
sleep 0.5
shot "$host_display" back_host
shot "$joined_display" back_joined
same back_host back_joined || fail "the statistics after the replay differ"

# The host ends: the joined game says so and ends with status 0.
on "$host_display" space
on "$host_display" Escape
expect_game_exit_0 "$work/host.out"
status=
for _ in $(seq 100); do
  if ! kill -0 "$joined" 2>/dev/null; then wait "$joined"; status=$?; break; fi
  sleep 0.1
done
joined=
[ "$status" = 0 ] || fail "the joined game ended with status '$status'"
grep -q "brask: the host ended the game" "$work/joined.out" || fail "the joined game did not say the host ended"
echo "PASS"
