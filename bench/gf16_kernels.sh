#!/usr/bin/env bash
# Builds and runs bench/gf16_kernels.cpp: one core's GF(2^16) multiply-add speed for our scalar,
# SSSE3 and AVX2 kernels and for Debian's libgf-complete (package libgf-complete-dev).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
[[ -f /usr/include/gf_complete.h ]] || { echo "gf16_kernels.sh: needs libgf-complete-dev" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf -- "$out"' EXIT
g++ -std=c++20 -O2 -I"$repo/src" "$repo/bench/gf16_kernels.cpp" "$repo/src/recovery/gf16.cpp" \
    "$repo/src/recovery/gf16_muladd.cpp" -lgf_complete -o "$out/gf16_kernels"
"$out/gf16_kernels"
