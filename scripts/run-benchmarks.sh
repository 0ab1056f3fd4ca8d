#!/usr/bin/env bash
# Runs every benchmark program of a build folder, pinned to the CPUs named (taskset -c),
# and keeps the output in <build>/bench-results.txt.
#   scripts/run-benchmarks.sh build/bench 0,1      pinned to two cores (what `make bench` does)
#   scripts/run-benchmarks.sh build/bench 0        pinned to one core
#   scripts/run-benchmarks.sh build/bench ""       unpinned
# BENCH_FILTER, when set, is passed as --benchmark_filter to every program.
set -euo pipefail
build=${1:?build folder}
cpus=${2-0,1}
out="$build/bench-results.txt"
programs=$(find "$build/bench" -maxdepth 1 -type f -executable \( -name 'bench_*' -o -name '*_bench' \) | sort)
if [ -z "$programs" ]; then
  echo "no benchmark programs in $build/bench" >&2
  exit 1
fi
pin=()
if [ -n "$cpus" ]; then
  pin=(taskset -c "$cpus")
fi
args=()
if [ -n "${BENCH_FILTER:-}" ]; then
  args=(--benchmark_filter="$BENCH_FILTER")
fi
{
  echo "# $(date -Is) on $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg), pinned to: ${cpus:-none}"
  for p in $programs; do
    echo "## $(basename "$p")"
    QT_QPA_PLATFORM=offscreen "${pin[@]}" "$p" "${args[@]}" 2>&1
  done
} | tee "$out"
