#!/usr/bin/env bash
# The real-X tests (ctest label realx) ROUNDS times in a row under a CPU load of twice the
# cores N = nproc (stress-ng --cpu 2N where it is installed, else 2N loops of `yes`), run by
# ctest -j N beside it; pin it with taskset to use fewer cores. Every round runs; the summary counts the rounds that passed,
# and the script fails when one did not. Each failed round's output is kept in
# <build>/Testing/stress-round-<n>.log.
#   stress-real-x.sh <build folder> [rounds]
set -uo pipefail
build=$1 rounds=${2:-20}
cores=$(nproc)
load=$((cores * 2))

loaders=()
round_pid=
stop_load() {
  for pid in "${loaders[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
}
# Ctrl+C or a kill ends the run at once: the round's ctest and the load stop with it.
stop_run() {
  [ -n "$round_pid" ] && kill "$round_pid" 2>/dev/null
  exit 130
}
trap stop_load EXIT
trap stop_run INT TERM
if command -v stress-ng >/dev/null; then
  stress-ng --cpu "$load" --quiet &
  loaders+=($!)
else
  for _ in $(seq 1 "$load"); do
    yes >/dev/null &
    loaders+=($!)
  done
fi

echo "$(date -u '+%F %T UTC'): $rounds rounds of the real-X tests, ctest -j $cores, load of $load CPU loops"
passed=0
for round in $(seq 1 "$rounds"); do
  log="$build/Testing/stress-round-$round.log"
  mkdir -p "$build/Testing"
  start=$(date +%s)
  # In the background, so that a signal is taken while the round runs.
  ctest --test-dir "$build" -L realx --output-on-failure -j "$cores" --timeout 300 >"$log" 2>&1 &
  round_pid=$!
  if wait "$round_pid"; then
    passed=$((passed + 1))
    rm -f "$log"
    echo "round $round: passed ($(($(date +%s) - start)) s, load $(cut -d' ' -f1 /proc/loadavg))"
  else
    echo "round $round: FAILED ($(($(date +%s) - start)) s); output in $log:"
    grep -E "^\s*[0-9]+ - |tests failed" "$log" || true
  fi
done
echo "$passed of $rounds rounds passed: real-X tests under a load of $load on $cores cores"
[ "$passed" -eq "$rounds" ]
