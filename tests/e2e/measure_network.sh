#!/usr/bin/env bash
# Measures a hosting game's frame pace on loopback with one machine playing
# along, first alone and then while 100 peers attack its port (garbage,
# wrong codes, floods of datagrams). Not part of the test suite (the
# figures depend on the machine):
#
#   tests/e2e/measure_network.sh build [SECONDS]
#
# Prints, for each run, the attack's links and datagrams, the rounds played
# and their input delay, and the frames' work and their start-to-start
# times (median, 99th percentile, longest, and how many over 25 ms).
set -eu
measure=$(realpath "$1")/bench/brask_network_measure
seconds=${2:-20}
port=$((30000 + $$ % 20000))
echo "=== alone"
"$measure" 0 "$seconds" "$port"
echo "=== 100 attackers"
"$measure" 100 "$seconds" "$((port + 1))"
