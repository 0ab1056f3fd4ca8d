#!/usr/bin/env bash
# Runs one GoogleTest binary's filtered tests RUNS times, optionally pinned to CPUS, and
# stops at the first failing run (its output is kept in repeat-failure.log beside the binary).
#   repeat-tests.sh <binary> <gtest filter> <runs> [cpus]
set -euo pipefail
bin=$1 filter=$2 runs=$3 cpus=${4:-}
pin=()
if [ -n "$cpus" ]; then pin=(taskset -c "$cpus"); fi
log="$(dirname "$bin")/repeat-failure.log"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=UTC
export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
for i in $(seq 1 "$runs"); do
  if ! "${pin[@]}" "$bin" --gtest_filter="$filter" >"$log" 2>&1; then
    echo "run $i of $runs failed; output in $log"
    exit 1
  fi
done
rm -f "$log"
echo "$runs runs passed: $filter"
