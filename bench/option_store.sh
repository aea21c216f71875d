#!/usr/bin/env bash
# Times zelto-cli on a large option store: `settings show`, `settings set` and a small split
# (which reads the store before it starts), each with its peak resident memory.
# Nobody writes such a store by hand; a damaged or foreign file must still not freeze the
# program. Goals: time in proportion to the size, `settings show` on 100 MB well under 5 s,
# memory a small multiple of the store's size.
#
# Usage: bench/option_store.sh [path/to/zelto-cli] [MB ...]   (default: build/src/cli/zelto-cli, 12 50 100)
# Environment: BENCH_DIR (folder for the temporary files, default $TMPDIR or /var/tmp).
# Peak memory comes from GNU time (Debian package `time`).
set -euo pipefail
shopt -s inherit_errexit

repo=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$repo/build/src/cli/zelto-cli}")
shift || true
sizes=("$@")
((${#sizes[@]})) || sizes=(12 50 100)
gnu_time=/usr/bin/time

[[ -x $cli ]] || { echo "option_store.sh: no zelto-cli at $cli (build it first)" >&2; exit 1; }
[[ -x $gnu_time ]] || { echo "option_store.sh: needs GNU time ($gnu_time)" >&2; exit 1; }

work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/var/tmp}}/zelto-store-bench.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
export XDG_CONFIG_HOME=$work/config
store=$XDG_CONFIG_HOME/Pelu/Zelto.reg
mkdir -p "$XDG_CONFIG_HOME/Pelu" "$work/out"
head -c 100000 /dev/urandom >"$work/DATA.BIN"

# A store of about MB megabytes of well-formed values in the Cut key, the Paste key after it.
make_store() {
    awk -v bytes=$(($1 * 1024 * 1024)) 'BEGIN {
        printf "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Pelu\\Zelto\\Option\\Cut]\r\n"
        filler = sprintf("%40s", ""); gsub(/ /, "x", filler)
        for (n = 0; written < bytes; ++n) {
            line = sprintf("\"Value%08d\"=\"%s\"\r\n", n, filler)
            printf "%s", line; written += length(line)
        }
        printf "\"CutSize\"=dword:00001000\r\n\r\n"
        printf "[HKEY_CURRENT_USER\\Software\\Pelu\\Zelto\\Option\\Paste]\r\n\"Message\"=dword:00000000\r\n"
    }' >"$store"
}

# Runs "$@" under GNU time; prints "<seconds> s, <peak MiB> MiB".
timed() {
    "$gnu_time" -f '%e %M' -o "$work/time" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    awk '{ printf "%6.2f s, %6.1f MiB", $1, $2 / 1024 }' "$work/time"
}

echo "zelto-cli: $cli"
for mb in "${sizes[@]}"; do
    make_store "$mb"
    show=$(timed "$cli" settings show)
    set=$(timed "$cli" settings set Cut.CutSize=2048)
    split=$(timed "$cli" split -q -d "$work/out" "$work/DATA.BIN")
    "$cli" settings show | grep -qx 'Cut.CutSize=2048 (stored)' || { echo "the set did not land" >&2; exit 1; }
    printf '%4d MB store: show %s | set %s | split %s\n' "$mb" "$show" "$set" "$split"
    rm -f "$work/out"/*
done
