#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang's libFuzzer and runs each for a few seconds.
# Usage: tools/fuzz.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELTO_FUZZ=ON -DZELTO_BUILD_GUI=OFF -DZELTO_BUILD_TESTS=OFF
cmake --build build-fuzz -j "$(nproc)"

for target in build-fuzz/tests/fuzz/*_fuzz; do
  [[ -x $target ]] || continue
  echo "-- $(basename "$target") for ${seconds}s"
  corpus=$(mktemp -d)
  "$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=0 "$corpus" 2>&1 | tail -n 3
  rm -rf "$corpus"
done
