#!/usr/bin/env bash
# One fuzz run: fuzz/run.sh FUZZER SEED_FOLDER WORK_FOLDER SECONDS [libFuzzer flags...]
#
# The seeds are only read; what the run finds goes into WORK_FOLDER/corpus
# (kept between runs, so a long run carries on from the last one) and a
# crashing input into WORK_FOLDER/crash-*. Prints the executions and time and
# fails on any crash, leak, sanitizer report or hang (10 s per input).
set -euo pipefail
# The targets work in a scratch folder of their own, so every path is made absolute.
fuzzer=$(realpath "$1") seeds=$(realpath "$2") work=$(realpath -m "$3") seconds=$4
shift 4
mkdir -p "$work/corpus"
log="$work/last.log"
status=0
"$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/" "$@" "$work/corpus" "$seeds" >"$log" 2>&1 || status=$?
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
echo "$(basename "$fuzzer"): ${runs:-?} executions in ${seconds} s (${rate:-?}/s), exit $status"
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  exit "$status"
fi
