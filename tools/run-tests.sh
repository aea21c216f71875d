#!/usr/bin/env bash
# Builds everything and runs every test: the normal build, the same tests under
# AddressSanitizer and UndefinedBehaviorSanitizer, a short run of each fuzz target, and the
# Debian package (lintian, its metadata, installing and removing it).
# The closing line counts the tests that passed, failed and were skipped; with
# ZELTO_FAIL_ON_SKIP=1 (as in CI) a skipped test fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh
jobs=$(nproc)
passed=0
failed=0
skipped=0

# Runs ctest on one build folder, keeping its counts for the closing line. ctest counts a
# skipped test among the passed ones and lists it under "The following tests did not run".
run_ctest() {
  local log
  log=$(mktemp)
  local status=0
  ctest "$@" 2>&1 | tee "$log" || status=1
  local line skips
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  skips=$(grep -cE '^[[:space:]]*[0-9]+ - .+ \(Skipped\)$' "$log" || true)
  rm -f "$log"
  if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=$((failed + BASH_REMATCH[1]))
    skipped=$((skipped + skips))
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1] - skips))
  else
    status=1
  fi
  return $status
}

echo "== Release build and tests"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DZELTO_WERROR=ON
cmake --build build -j "$jobs"
run_ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

echo "== Sanitizer build and tests"
cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZELTO_SANITIZE=ON -DZELTO_WERROR=ON
cmake --build build-sanitize -j "$jobs"
run_ctest --test-dir build-sanitize --output-on-failure -j "$jobs" --timeout 900

echo "== Fuzz targets"
# A minute per target: long enough to find a store that reads back wrong after a save. The
# option store target saves a file per input; on a RAM file system that runs several times
# faster than on a disk, where every save waits for fsync.
fuzz_tmp=/dev/shm
[[ -d $fuzz_tmp && -w $fuzz_tmp ]] || fuzz_tmp=${TMPDIR:-/tmp}
TMPDIR=$fuzz_tmp tools/fuzz.sh 60

# Last: it installs the package on this machine for a moment, and removes it again.
echo "== Debian package"
package_log=$(mktemp)
tools/check-package.sh 2>&1 | tee "$package_log" | grep -E '^(ok|FAIL|package):' || true
if [[ $(tail -n 1 "$package_log") =~ ^package:\ ([0-9]+)\ checks\ passed$ ]]; then
  passed=$((passed + BASH_REMATCH[1]))
  rm -f "$package_log"
else
  echo "The package check failed; its whole output:"
  cat "$package_log"
  rm -f "$package_log"
  exit 1
fi

echo "tests: $passed passed, $failed failed, $skipped skipped"
if [[ ${ZELTO_FAIL_ON_SKIP:-0} == 1 && $skipped -gt 0 ]]; then
  echo "a test was skipped" >&2
  exit 1
fi
