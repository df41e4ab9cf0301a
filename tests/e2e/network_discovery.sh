#!/usr/bin/env bash
# `brask --join` with no address finds hosts by a broadcast on the local
# network. A broadcast needs real interfaces, so the machines are network
# namespaces on this machine, each with a veth pair on one bridge (in a
# namespace of its own, so nothing touches this machine's own network):
# with no host it says so; with one host it finds it, asks for the code on
# the terminal and joins; with two it lists both and joins neither.
#
#   network_discovery.sh BRASK DATA_DIR
#
# Exits 77 (skipped) when not root, when ip netns is refused, or when Xvfb
# or xdotool is missing.
set -u

. "$(dirname "$0")/xvfb_session.sh"
require_tools Xvfb xdotool ip
take_game_arguments "$@"
if [ "$(id -u)" != 0 ]; then
  echo "SKIPPED: network namespaces need root"
  exit 77
fi

tag="netemu$$"
namespaces=() games=()
fail() {
  echo "FAIL: $*"
  for out in "$work"/*.out; do echo "--- $out"; cat "$out"; done
  exit 1
}
cleanup_discovery() {
  for p in "${games[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${games[@]}"; do
    for _ in $(seq 50); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$p" 2>/dev/null
  done
  for ns in "${namespaces[@]}"; do ip netns del "$ns" 2>/dev/null; done
  xvfb_session_cleanup
}
trap cleanup_discovery EXIT

if ! ip netns add "$tag-lan" 2>/dev/null; then
  echo "SKIPPED: ip netns is refused here"
  exit 77
fi
namespaces+=("$tag-lan")
ip -n "$tag-lan" link add lan type bridge || fail "no bridge"
ip -n "$tag-lan" link set lan up
# Machine NAME gets 10.203.0.N; a default route, as on any real network, is
# what lets a datagram to 255.255.255.255 leave.
add_machine() {
  local name=$1 n=$2 ns="$tag-$1"
  ip netns add "$ns" || fail "cannot make namespace $ns"
  namespaces+=("$ns")
  ip -n "$tag-lan" link add "to-$name" type veth peer name eth0 netns "$ns" || fail "no veth for $name"
  ip -n "$tag-lan" link set "to-$name" master lan up
  ip -n "$ns" link set lo up
  ip -n "$ns" addr add "10.203.0.$n/24" dev eth0
  ip -n "$ns" link set eth0 up
  ip -n "$ns" route add default dev eth0
  mkdir "$work/$name"
  cp "$work"/game/* "$work/$name/"
}
add_machine one 1
add_machine two 2
add_machine player 9

start_xvfb

# Starts a host in machine $1; sets $code to the code it shows.
host_on() {
  (cd "$work/$1" && exec ip netns exec "$tag-$1" "$brask" --host) >"$work/$1.out" 2>&1 &
  games+=($!)
  for _ in $(seq 150); do grep -q CODE "$work/$1.out" 2>/dev/null && break; sleep 0.1; done
  code=$(sed -n 's/.* CODE \([0-9]\{6\}\) .*/\1/p' "$work/$1.out")
  [ -n "$code" ] || fail "the host in $1 printed no code"
  grep -q "HOSTING ON 10.203.0.$2:8961 CODE" "$work/$1.out" || fail "the host in $1 shows another address"
}

# `brask --join` in the player's machine with $1 typed on the terminal;
# leaves its output in $work/join$2.out and sets $game.
join_typing() {
  (cd "$work/player" && exec ip netns exec "$tag-player" "$brask" --join) <<<"$1" >"$work/join$2.out" 2>&1 &
  game=$!
}
# Waits up to ten seconds for the joining game ($game) to end; sets $status.
wait_join() {
  await_game_end 100
  [ -n "$status" ] || fail "brask --join did not end"
  game=
}

# No host yet.
join_typing "" 1
wait_join
[ "$status" = 1 ] || fail "with no host, brask --join ended with $status"
grep -q "no host answered on the local network" "$work/join1.out" || fail "with no host, no word of it"

# One host: found, the code asked for and typed, joined as machine 2.
host_on one 1
join_typing "$code" 2
for _ in $(seq 100); do grep -q "as machine" "$work/join2.out" && break; sleep 0.1; done
grep -q "Found a host at 10.203.0.1:8961. Code shown on its screen: Joined 10.203.0.1:8961 as machine 2." \
  "$work/join2.out" || fail "the only host was not found and joined"
wait_for_game_window "$work/join2.out"
press Escape
expect_game_exit_0 "$work/join2.out"

# Two hosts: both listed, neither joined, and no code asked for.
host_on two 2
join_typing "$code" 3
wait_join
[ "$status" = 1 ] || fail "with two hosts, brask --join ended with $status"
grep -q "several hosts answered" "$work/join3.out" || fail "with two hosts, no list"
grep -qx "  10.203.0.1:8961" "$work/join3.out" || fail "the first host is not listed"
grep -qx "  10.203.0.2:8961" "$work/join3.out" || fail "the second host is not listed"
grep -q "Code shown" "$work/join3.out" && fail "a code was asked for with two hosts"
echo PASS
