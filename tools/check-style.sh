#!/usr/bin/env bash
# Checks the C++ sources the way the project keeps them: clang-format with .clang-format (every
# file of src/ and tests/), and, given a build folder with its compile_commands.json, clang-tidy
# with .clang-tidy over every source file of src/ that the build compiles.
# Usage: tools/check-style.sh format | tidy BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."

case ${1:-} in
format)
    find src tests -name '*.cpp' -o -name '*.h' | sort |
        xargs clang-format --dry-run --Werror
    echo "every file is formatted"
    ;;
tidy)
    build=$(realpath "${2:?usage: check-style.sh tidy BUILD_DIR}")
    [[ -f $build/compile_commands.json ]] || { echo "no $build/compile_commands.json" >&2; exit 1; }
    log=$(mktemp)
    trap 'rm -f "$log"' EXIT
    # The files the build compiles, as its database names them.
    python3 -c 'import json,sys; print("\n".join(sorted({e["file"] for e in json.load(open(sys.argv[1]))})))' \
        "$build/compile_commands.json" | grep -E "^$PWD/src/" |
        xargs -P "$(nproc)" -n 4 clang-tidy -p "$build" --quiet --extra-arg=-std=c++2b >"$log" 2>/dev/null || true
    if grep -q ': \(warning\|error\):' "$log"; then
        grep -A3 ': \(warning\|error\):' "$log"
        echo "clang-tidy: $(grep -c ': \(warning\|error\):' "$log") findings" >&2
        exit 1
    fi
    echo "clang-tidy found nothing"
    ;;
*)
    echo "usage: check-style.sh format | tidy BUILD_DIR" >&2
    exit 2
    ;;
esac
