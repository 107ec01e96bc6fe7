#!/usr/bin/env bash
# Installs what is missing, builds every test with the sanitizers, runs them all, builds the
# benchmarks in Release and runs the display update and statistics ones briefly.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
jobs=$(nproc)
asan="$top/build/asan"
cmake -S "$top" -B "$asan" -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON -DQV_TESTS=ON >/dev/null
cmake --build "$asan" -j"$jobs"
export QT_QPA_PLATFORM=offscreen
(cd "$asan" && ctest --output-on-failure -j"$jobs" --timeout 180)
# Every fuzz target for a short fixed time; any finding fails the run.
"$top/scripts/fuzz.sh" 30
bench="$top/build/bench"
cmake -S "$top" -B "$bench" -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF -DQV_BENCH=ON >/dev/null
cmake --build "$bench" -j"$jobs"
# The display update and statistics benchmarks, three rounds a case: their tables go into the
# log; the ratios are reported, not checked.
QV_BENCH_ROUNDS=3 "$bench/bench/bench_display_update"
QV_BENCH_ROUNDS=3 "$bench/bench/bench_statistics"
