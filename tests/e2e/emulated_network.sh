#!/usr/bin/env bash
# Four machines on emulated links, each a brask_machine_measure in a network
# namespace of its own on this machine. Every machine has a tap device on a
# vde_switch of its own; a vde2 wirefilter between the host's switch and each
# joined machine's switch adds delay and jitter, and an nftables rule on
# every namespace's input drops a share of the datagrams at random. Two runs:
#
#   delay: 50 +- 2 ms each way (100 ms round trip): the input delay the host
#          chooses stays at 4 polls or fewer;
#   loss:  20 +- 10 ms each way (reordering allowed), 5 % lost each way:
#          after every round all four lastround.rpl are one file and it
#          checks, and no machine has a frame start more than 100 ms after
#          the one before.
#
#   emulated_network.sh BUILD_DIR [LOSS_ROUNDS [DELAY_ROUNDS]]
#
# Defaults: 100 rounds with loss, 10 with delay (about 20 minutes in all).
# Needs root, iproute2, vde2 and nftables; exits 77 (skipped) without them.
# Everything it makes carries "netemu" and its process id in its name and
# goes when it ends; BRASK_KEEP_FAILURE=DIR keeps the machines' folders
# after a failure, BRASK_KEEP_RUN=DIR after any run.
set -u

build=$(realpath "$1")
loss_rounds=${2:-100}
delay_rounds=${3:-10}
measure="$build/bench/brask_machine_measure"
logs="$(dirname "$(realpath "$0")")/machine_logs.py"
brask="$build/brask"

skip() { echo "SKIP: $*"; exit 77; }
[ "$(id -u)" = 0 ] || skip "needs root for network namespaces"
for tool in ip vde_switch wirefilter nft python3; do
  command -v "$tool" >/dev/null || skip "needs $tool"
done
[ -x "$measure" ] || skip "no $measure (built with the benchmarks)"

tag="netemu$$"
work=$(mktemp -d "${TMPDIR:-/tmp}/brask-$tag-XXXXXX")
namespaces=() pidfiles=() games=()

teardown() {
  for p in "${games[@]}"; do kill "$p" 2>/dev/null; done
  for f in "${pidfiles[@]}"; do [ -s "$f" ] && kill "$(cat "$f")" 2>/dev/null; done
  for ns in "${namespaces[@]}"; do ip netns del "$ns" 2>/dev/null; done
  games=() pidfiles=() namespaces=()
}
cleanup() {
  teardown
  [ -n "${BRASK_KEEP_RUN:-}" ] && cp -r "$work" "$BRASK_KEEP_RUN"
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -n "${BRASK_KEEP_FAILURE:-}" ] && cp -r "$work" "$BRASK_KEEP_FAILURE"
  for out in "$run_dir"/m?.out; do echo "--- $out"; tail -n 20 "$out"; done
  exit 1
}

# The four namespaces and their links. $1: wirefilter's delay, $2: more
# wirefilter options, $3: the share lost on every namespace's input.
make_links() {
  local delay=$1 options=$2 loss=$3 m ns
  ip netns add "$tag-probe" 2>/dev/null || skip "ip netns is refused here"
  ip netns del "$tag-probe"
  for m in 1 2 3 4; do
    ns="$tag-m$m"
    ip netns add "$ns" || fail "cannot make namespace $ns"
    namespaces+=("$ns")
    pidfiles+=("$run_dir/switch$m.pid")
    ip netns exec "$ns" vde_switch -s "$run_dir/switch$m" -tap "tap$m" -d -p "$run_dir/switch$m.pid" \
      || fail "no switch for machine $m"
  done
  for m in 1 2 3 4; do
    ns="$tag-m$m"
    for _ in $(seq 50); do ip -n "$ns" link show "tap$m" >/dev/null 2>&1 && break; sleep 0.1; done
    ip -n "$ns" link set lo up
    ip -n "$ns" addr add "10.201.0.$m/24" dev "tap$m"
    ip -n "$ns" link set "tap$m" up
    if [ "$loss" != 0 ]; then
      ip netns exec "$ns" nft -f - <<EOF || fail "no loss rule in $ns"
table inet $tag {
  chain input {
    type filter hook input priority 0; policy accept;
    meta l4proto udp numgen random mod 100 < $loss counter drop
  }
}
EOF
    fi
  done
  for m in 2 3 4; do
    pidfiles+=("$run_dir/wire$m.pid")
    # shellcheck disable=SC2086
    wirefilter -v "$run_dir/switch1:$run_dir/switch$m" -d "$delay" $options --daemon -p "$run_dir/wire$m.pid" \
      || fail "no wirefilter for machine $m"
  done
  sleep 1
}

# Plays ROUNDS rounds on the links made: on each machine two seats pressed
# at random (the host's keyboard's, the joined machines' own keys), and two
# computer seats. The logs and kept rounds land in $run_dir.
play() {
  local rounds=$1 port=8961 code m
  # Rounds of human seats pressing at random and computer seats last about
  # ten seconds; a run that takes three times as long has hung.
  local limit=$((60 + rounds * 30))
  mkdir -p "$run_dir"/m{1,2,3,4}
  (cd "$run_dir/m1" && exec ip netns exec "$tag-m1" "$measure" host "$port" "$rounds" "$run_dir/m1.log" \
    --machines 3 --steered 2 --own 2 --keep --seconds "$limit") >"$run_dir/m1.out" 2>&1 &
  games+=($!)
  for _ in $(seq 100); do grep -q CODE "$run_dir/m1.out" 2>/dev/null && break; sleep 0.1; done
  code=$(sed -n 's/.* CODE \([0-9]\{6\}\) .*/\1/p' "$run_dir/m1.out")
  [ -n "$code" ] || fail "the host printed no code"
  for m in 2 3 4; do
    (cd "$run_dir/m$m" && exec ip netns exec "$tag-m$m" "$measure" join "10.201.0.1:$port" "$code" \
      "$run_dir/m$m.log" --keep --seconds "$limit") >"$run_dir/m$m.out" 2>&1 &
    games+=($!)
  done
  for p in "${games[@]}"; do wait "$p" || fail "a machine ended with status $?"; done
  games=()
}

check_rounds() {
  local rounds=$1 r m file
  for r in $(seq -f %03g 1 "$rounds"); do
    file="$run_dir/m1/kept/$r.rpl"
    [ -s "$file" ] || fail "the host kept no round $r"
    for m in 2 3 4; do
      cmp -s "$file" "$run_dir/m$m/kept/$r.rpl" || fail "round $r: machine $m's lastround.rpl differs"
    done
    if [ -x "$brask" ]; then
      "$brask" --replay "$file" --check >/dev/null 2>&1 || fail "round $r does not check"
    fi
  done
}

# The figures of a run; fails when a frame started more than 100 ms after
# the one before on any machine.
report() {
  local m late=0
  python3 "$logs" delay "$run_dir/m1.log" | sed 's/^/  /'
  # The figures first, then the verdict: a pipe would hide the summariser's status.
  python3 "$logs" frames --late 100 "$run_dir"/m{1,2,3,4}.log >"$run_dir/frames.txt" || late=1
  sed "s|$run_dir/||; s/^/  /" "$run_dir/frames.txt"
  echo "  out of step (found and mended): $(cat "$run_dir"/m?.out | grep -c 'out of step')"
  # Where: each machine says when it has kept a round.
  for m in 2 3 4; do
    awk -v m="$m" '/out of step/ { frame = $NF } /^kept round/ && frame != "" { print "    machine " m ", round " $3 ", frame " frame; frame = "" }' \
      "$run_dir/m$m.out"
  done
  return $late
}

status=0
if [ "$delay_rounds" -gt 0 ]; then
  run_dir="$work/delay" && mkdir -p "$run_dir"
  echo "delay: 50 +- 2 ms each way, $delay_rounds rounds"
  make_links 50+2U "" 0
  play "$delay_rounds"
  teardown
  check_rounds "$delay_rounds"
  report || status=1
  for d in $(awk '$1 == "R" { print $4 }' "$run_dir/m1.log"); do
    [ "$d" -le 4 ] || { echo "FAIL: an input delay of $d polls"; status=1; }
  done
fi
if [ "$loss_rounds" -gt 0 ]; then
  run_dir="$work/loss" && mkdir -p "$run_dir"
  echo "loss: 20 +- 10 ms each way, 5 % lost each way, $loss_rounds rounds"
  make_links 20+10U "-N" 5
  play "$loss_rounds"
  for m in 1 2 3 4; do
    echo "  machine $m lost: $(ip netns exec "$tag-m$m" nft list table inet "$tag" | sed -n 's/.*counter packets \([0-9]*\).*/\1/p') datagrams"
  done
  teardown
  check_rounds "$loss_rounds"
  echo "  $loss_rounds of $loss_rounds rounds: the same lastround.rpl on all four machines"
  report || { echo "FAIL: a frame started more than 100 ms after the one before"; status=1; }
fi
[ "$status" = 0 ] && echo PASS
exit "$status"
