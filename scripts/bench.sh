#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
bench="$top/build/bench"
cmake -S "$top" -B "$bench" -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON >/dev/null
cmake --build "$bench" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
ran=0
for b in "$bench"/bench/bench_*; do
  if [ -f "$b" ] && [ -x "$b" ]; then
    "$b" "$@"
    ran=$((ran + 1))
  fi
done
if [ "$ran" -eq 0 ]; then
  echo "no benchmark program found in $bench/bench" >&2
  exit 1
fi
