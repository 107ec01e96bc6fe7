#!/usr/bin/env bash
# Builds the fuzz targets with clang in build/fuzz and runs each for the given number of seconds
# (default 30), one after another on one core each; fails on any finding.
#   scripts/fuzz.sh [seconds] [target ...]      targets: raw_image experiment_file cameras_file ...
# QV_JOBS sets the build's parallel jobs (default: all cores).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
shift || true
"$top/scripts/install-deps.sh"
out="$top/build/fuzz"
jobs=${QV_JOBS:-$(nproc)}
launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S "$top" -B "$out" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DQV_FUZZ=ON -DQV_TESTS=OFF "${launcher[@]}" >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$top"/fuzz/*Fuzz.cpp; do
    stem=$(basename "$src" Fuzz.cpp)
    targets+=("$(echo "$stem" | sed -E 's/([a-z0-9])([A-Z])/\1_\2/g' | tr 'A-Z' 'a-z')")
  done
fi
cmake --build "$out" -j"$jobs" --target "${targets[@]/#/fuzz_}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
failed=()
for t in "${targets[@]}"; do
  corpus="$out/corpus/$t"
  findings="$out/findings/$t"
  mkdir -p "$corpus" "$findings"
  seeds=()
  if [ -d "$top/fuzz/corpus/$t" ]; then seeds=("$top/fuzz/corpus/$t"); fi
  # The image readers get room for a many-page TIFF and a JPEG behind a large header.
  max_len=16384
  case "$t" in tiff_image|jpeg_image) max_len=65536 ;; esac
  echo "== fuzz_$t for ${seconds}s"
  if ! "$out/fuzz/fuzz_$t" "$corpus" "${seeds[@]}" -max_total_time="$seconds" -timeout=10 \
      -max_len="$max_len" -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/" \
      >"$out/fuzz_$t.log" 2>&1; then
    failed+=("$t")
    tail -n 60 "$out/fuzz_$t.log"
  fi
  grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb)|cov: ' "$out/fuzz_$t.log" | tail -n 3
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "Fuzz findings in: ${failed[*]} (inputs in $out/findings/)"
  exit 1
fi
