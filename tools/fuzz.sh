#!/usr/bin/env bash
# Builds the fuzz targets (tests/fuzz) with clang's libFuzzer and runs each for a few seconds.
# Each target starts from its seed corpus, tests/fuzz/corpus/<target>/, so every run replays the
# inputs kept there. The repository is only read: each target works on a copy of its corpus in
# a scratch folder, and writes its crash files there. A failing target shows its whole report,
# and the scratch folder is kept for it; the run fails when any target fails or none is found.
# Usage: tools/fuzz.sh [seconds per target]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}

CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZELTO_FUZZ=ON -DZELTO_BUILD_GUI=OFF -DZELTO_BUILD_TESTS=OFF
cmake --build build-fuzz -j "$(nproc)"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zelto-fuzz.XXXXXX")
echo "-- scratch folder: $scratch"
found=0
failed=()
for target in build-fuzz/tests/fuzz/*_fuzz; do
  [[ -x $target ]] || continue
  found=$((found + 1))
  name=$(basename "$target")
  work=$scratch/$name
  mkdir -p "$work/corpus" "$work/crashes" "$work/tmp"
  if [[ -d tests/fuzz/corpus/$name ]]; then
    cp -R "tests/fuzz/corpus/$name/." "$work/corpus/"
  fi
  echo "-- $name for ${seconds}s from $(find "$work/corpus" -type f | wc -l) seed inputs"
  status=0
  TMPDIR=$work/tmp "$target" -max_total_time="$seconds" -max_len=4096 -print_final_stats=0 \
    -artifact_prefix="$work/crashes/" "$work/corpus" >"$work/log" 2>&1 || status=$?
  if [[ $status -eq 0 ]]; then
    tail -n 1 "$work/log"
  else
    # The whole log but the fuzzer's progress lines: the report, its stack and the crash file.
    grep -vE '^#[0-9]+[[:space:]]' "$work/log" || true
    echo "-- $name failed (status $status); its crash files are in $work/crashes/"
    failed+=("$name")
  fi
done

if [[ $found -eq 0 ]]; then
  echo "no fuzz target was found in build-fuzz/tests/fuzz" >&2
  rm -rf "$scratch"
  exit 1
fi
if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz targets failed: ${failed[*]}; the scratch folder $scratch is kept" >&2
  exit 1
fi
rm -rf "$scratch"
