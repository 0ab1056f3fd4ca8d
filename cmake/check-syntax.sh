#!/bin/sh
# The compiler launcher of the benchmarks in the test build (HV_BENCH_COMPILE_ONLY): runs the
# compile command it is given with -fsyntax-only (parsed and type-checked, the dependency file
# written, no code generated) and leaves an empty object where the command names one, so the
# build tool sees the step done.
set -e
out=
previous=
for argument in "$@"; do
  if [ "$previous" = "-o" ]; then out=$argument; fi
  previous=$argument
done
"$@" -fsyntax-only
if [ -n "$out" ]; then : > "$out"; fi
