#!/usr/bin/env bash
# Measures networked games on loopback, each machine a process of its own
# (brask_machine_measure on the headless platform, the real ENet transport).
# Not part of the test suite (the figures depend on the machine):
#
#   tests/e2e/measure_machines.sh build [ROUNDS [JOINED [CPU_ROUNDS [CPU_CYCLES]]]]
#
# 1. A host and JOINED machines (3) play ROUNDS rounds (100), each joined
#    machine steering two seats with scripted keys (while the ten seats
#    last) beside computer seats, and before each round the host goes
#    through its setup screen, a seat's dialog and the key check. Prints
#    every machine's frame pace in the rounds, the input delay of each
#    round, and how soon each joined machine showed each screen the host
#    drew.
# 2. The host's share of a core in rounds of ten seats (two that nobody
#    steers, eight computer seats) with 0, 1, 3 and 9 joined machines
#    pressing keys that steer no seat, CPU_ROUNDS rounds (8) per run, the
#    four runs CPU_CYCLES times (3) in turn. The rounds are the same in every
#    run, so the difference is the machines'.
#
# ROUNDS 0 leaves out the first, CPU_CYCLES 0 the second.
#
# Every process ends by itself (the host after its rounds, the joined
# machines when the host ends, any of them after --seconds at the latest).
set -u
build=$(realpath "$1")
rounds=${2:-100}
joined=${3:-3}
cpu_rounds=${4:-8}
cpu_cycles=${5:-3}
measure=$build/bench/brask_machine_measure
logs=$(dirname "$(realpath "$0")")/machine_logs.py
[ -x "$measure" ] || { echo "no $measure: build the benchmarks"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/brask-machines-XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  if [ -n "${BRASK_MEASURE_KEEP:-}" ]; then echo "logs kept in $work"; else rm -rf "$work"; fi
}
trap cleanup EXIT

# run NAME MACHINES SECONDS ROUNDS HOST_OPTIONS...: a host and MACHINES
# joined machines, each in a folder of its own under $work/NAME; waits for all.
run() {
  local name=$1 machines=$2 seconds=$3 rounds=$4
  shift 4
  local dir=$work/$name port code m
  mkdir -p "$dir/m1"
  for try in 1 2 3 4 5; do
    port=$((20000 + (RANDOM * 7 + $$ + try) % 30000))
    (cd "$dir/m1" && exec "$measure" host "$port" "$rounds" "$dir/m1.log" --machines "$machines" --seconds "$seconds" "$@") \
      >"$dir/m1.out" 2>&1 &
    pids=($!)
    for _ in $(seq 50); do grep -q CODE "$dir/m1.out" && break; kill -0 "${pids[0]}" 2>/dev/null || break; sleep 0.1; done
    grep -q CODE "$dir/m1.out" && break
    wait "${pids[0]}"
  done
  code=$(sed -n 's/.* CODE \([0-9]\{6\}\) .*/\1/p' "$dir/m1.out")
  [ -n "$code" ] || { echo "$name: the host did not start"; cat "$dir/m1.out"; return 1; }
  for m in $(seq 2 $((machines + 1))); do
    mkdir -p "$dir/m$m"
    (cd "$dir/m$m" && exec "$measure" join "127.0.0.1:$port" "$code" "$dir/m$m.log" --seconds "$seconds") \
      >"$dir/m$m.out" 2>&1 &
    pids+=($!)
  done
  for p in "${pids[@]}"; do wait "$p"; done
  pids=()
  if grep -l "out of step" "$dir"/m*.out; then echo "$name: a machine was out of step"; fi
  for m in $(seq 2 $((machines + 1))); do
    cmp -s "$dir/m1/lastround.rpl" "$dir/m$m/lastround.rpl" || echo "$name: machine $m's last round differs"
  done
}

status=0
if [ "$rounds" -gt 0 ]; then
  # A round lasts a few seconds, the screens before it about three.
  echo "=== $rounds rounds, a host and $joined joined machines"
  run pace "$joined" $((rounds * 20 + 60)) "$rounds" --steered 2 --screens || status=1
  pace=$work/pace
  joined_logs=()
  for m in $(seq 2 $((joined + 1))); do joined_logs+=("$pace/m$m.log"); done
  python3 "$logs" delay "$pace/m1.log" || status=1
  python3 "$logs" frames "$pace/m1.log" "${joined_logs[@]}" || status=1
  python3 "$logs" screens "$pace/m1.log" "${joined_logs[@]}" || status=1
fi
[ "$cpu_cycles" -gt 0 ] || exit $status

echo "=== the host's share of a core, $cpu_cycles times $cpu_rounds rounds of ten seats for each count"
# The counts take turns, so that a change in the machine's load falls on
# all of them alike.
cpu_logs=()
for cycle in $(seq "$cpu_cycles"); do
  for n in 0 1 3 9; do
    run "cpu$n-$cycle" "$n" $((cpu_rounds * 20 + 60)) "$cpu_rounds" || status=1
    cpu_logs+=("$work/cpu$n-$cycle/m1.log")
  done
done
python3 "$logs" cpu "${cpu_logs[@]}" || status=1
exit $status
