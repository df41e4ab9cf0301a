#!/usr/bin/env bash
# Four real games on loopback, each on a virtual X server of its own: a
# host and three joined machines play three rounds while the joined
# machines press keys of their own (which the rounds record as their
# machine codes); after each round all four lastround.rpl are the same file
# and it checks.
#
#   network_four.sh BRASK DATA_DIR
#
# Exits 77 (skipped) when Xvfb or xdotool is missing.
set -u

brask=$(realpath "$1")
data=$(realpath "$2")

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool

fail() {
  echo "FAIL: $*"
  [ -n "${BRASK_KEEP_FAILURE:-}" ] && cp -r "$work" "$BRASK_KEEP_FAILURE"
  for m in 1 2 3 4; do echo "--- machine $m"; cat "$work/m$m.out" 2>/dev/null; done
  exit 1
}

displays=() servers=() games=()
cleanup_four() {
  for p in "${games[@]}" "${servers[@]}"; do kill "$p" 2>/dev/null; done
  xvfb_session_cleanup
}
trap cleanup_four EXIT
for m in 1 2 3 4; do
  Xvfb -displayfd 7 -screen 0 1024x768x24 -nolisten tcp -noreset 7>"$work/display$m" 2>"$work/xvfb$m.log" &
  servers+=($!)
done
for m in 1 2 3 4; do
  displays+=("$(display_from "$work/display$m" "$work/xvfb$m.log")") || exit 1
  mkdir -p "$work/m$m"
  cp "$data"/quelm4ra.bmp "$data"/palette.bmp "$data"/delay.wav "$work/m$m/"
done

on() { DISPLAY=${displays[$1]} xdotool keydown "$2"; sleep 0.08; DISPLAY=${displays[$1]} xdotool keyup "$2"; }

port=$((20000 + ($$ + 7) % 20000))
(cd "$work/m1" && DISPLAY=${displays[0]} exec "$brask" --host --port "$port") >"$work/m1.out" 2>&1 &
games+=($!)
for _ in $(seq 100); do grep -q CODE "$work/m1.out" 2>/dev/null && break; sleep 0.1; done
code=$(sed -n 's/.* CODE \([0-9]\{6\}\) .*/\1/p' "$work/m1.out")
[ -n "$code" ] || fail "the host printed no code"
for m in 2 3 4; do
  (cd "$work/m$m" && DISPLAY=${displays[$((m - 1))]} exec "$brask" --join "127.0.0.1:$port" "$code") >"$work/m$m.out" 2>&1 &
  games+=($!)
done
for m in 2 3 4; do
  for _ in $(seq 100); do grep -q "as machine" "$work/m$m.out" && break; sleep 0.1; done
  grep -q "as machine" "$work/m$m.out" || fail "machine $m was not admitted"
done
sleep 2

for round in 1 2 3; do
  rm -f "$work"/m?/lastround.rpl
  on 0 space
  sleep 1.3
  # Keys on the joined machines while the cycles run.
  for key in a s d f; do
    for m in 1 2 3; do on "$m" "$key"; done
    sleep 0.2
  done
  for _ in $(seq 150); do
    all=1
    for m in 1 2 3 4; do [ -s "$work/m$m/lastround.rpl" ] || all=0; done
    [ "$all" = 1 ] && break
    sleep 0.1
  done
  sleep 0.5
  for m in 2 3 4; do
    cmp -s "$work/m1/lastround.rpl" "$work/m$m/lastround.rpl" || fail "round $round: machine $m's lastround.rpl differs"
  done
  "$brask" --replay "$work/m1/lastround.rpl" --check >/dev/null || fail "round $round does not check"
  # The statistics take no key for a second after a round.
  sleep 1.2
  on 0 space  # statistics to the main menu
  sleep 0.5
done
grep -l "out of step" "$work"/m?.out && fail "a machine was out of step"
echo PASS
