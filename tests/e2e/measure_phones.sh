#!/usr/bin/env bash
# What phones cost the game and how late their touches come, and the frame
# pace of a round while 200 bogus connections come at the phone server. Not
# part of the test suite (the figures depend on the machine):
#
#   tests/e2e/measure_phones.sh BUILD_DIR [TAPS] [RUNS]
#
# Prints brask_phone_measure's figures (CPU and peak memory with no phone and
# with ten pressing five times a second; TAPS taps, 1000 unless given, of a
# WebSocket client against the game's 60 Hz poll, and the floor of a bare
# loopback write under them), the client's taps again with every thread at
# the priority the game takes where it may (nice -5; as root it always may),
# the same TAPS taps made by headless chromium on the real page
# (measure_phone_browser.py), then the
# longest frame of RUNS (3) rounds played against the crowd of
# SdlPhoneServerTest.TwoHundredBogusConnections..., each on the SDL
# platform's own 60 Hz clock. Everything stays on loopback.
set -u
build=$(realpath "$1")
taps=${2:-1000}
runs=${3:-3}
here=$(dirname "$(realpath "$0")")
echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
"$build/bench/brask_phone_measure" "$taps" || { echo "FAIL: brask_phone_measure"; exit 1; }
"$build/bench/brask_phone_measure" "$taps" --latency-only --game-priority || { echo "FAIL: brask_phone_measure"; exit 1; }
/usr/bin/python3 "$here/measure_phone_browser.py" "$build" "$taps" || { echo "FAIL: measure_phone_browser.py"; exit 1; }
for run in $(seq "$runs"); do
  line=$("$build/tests/brask_sdl_tests" --gtest_filter='SdlPhoneServerTest.TwoHundred*' 2>&1 |
         grep -E 'longest frame|FAILED' | head -n1)
  echo "round against 200 bogus connections, run $run: ${line:-no figure}"
done
echo "machine: load average $(cut -d' ' -f1-3 /proc/loadavg) at the end"
