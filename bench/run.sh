#!/usr/bin/env bash
# Times zelto-cli against the system's own tools on one 1 GiB file, in one run:
#   split   1.44MByte (1457664) and 230MByte (228278272) pieces  vs  split -b
#           (pieces, batch file and list only)
#   split   1.44MByte with everything on (pieces, batch file, list, checksum file, sh joiner)
#                                                                vs  split -b
#   restore of the 1.44MByte pieces                              vs  cat of the same pieces
#   restore of the same pieces checking every hash               vs  cat of the same pieces
# Runs alternate round by round (5 rounds), and each result is the median of the per-round
# wall time ratios, ours / theirs, with zelto-cli's peak resident memory.
# Goals: ratios <= 1.0, peak memory < 8 MiB.
#
# Usage: bench/run.sh [path/to/zelto-cli]   (default: build/src/cli/zelto-cli)
# Environment: BENCH_ROUNDS (5), BENCH_DIR (folder for the temporary files, default $TMPDIR or
# /var/tmp; it needs about 3 GiB free). Peak memory comes from GNU time (Debian package `time`).
set -euo pipefail
shopt -s inherit_errexit

repo=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$repo/build/src/cli/zelto-cli}")
rounds=${BENCH_ROUNDS:-5}
gnu_time=/usr/bin/time

[[ -x $cli ]] || { echo "run.sh: no zelto-cli at $cli (build it first)" >&2; exit 1; }
[[ -x $gnu_time ]] || { echo "run.sh: needs GNU time ($gnu_time, Debian package 'time')" >&2; exit 1; }

# Everything lives in one fresh folder, so input and outputs share a file system and the
# cleanup removes nothing else.
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/var/tmp}}/zelto-bench.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
mkdir "$work/ours" "$work/theirs" "$work/config"
export XDG_CONFIG_HOME=$work/config  # no user's stored options
input=$work/REPORT.DOC

free_kib=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
(( free_kib > 3 * 1024 * 1024 + 65536 )) || { echo "run.sh: needs 3 GiB free in $work" >&2; exit 1; }

echo "making a 1 GiB input in $work ..."
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$input"
cat "$input" >/dev/null  # into the page cache before the first round

now_ns() { date +%s%N; }

# Runs "$@" under GNU time; prints "<wall seconds> <peak KiB>". Output files are flushed first,
# so one run's write-back does not land in the next one's time.
timed() {
    sync
    local start end
    start=$(now_ns)
    "$gnu_time" -f %M -o "$work/rss" "$@" >/dev/null
    end=$(now_ns)
    echo "$(( (end - start) / 1000 )) $(tail -n 1 "$work/rss")" | awk '{ printf "%.6f %d\n", $1 / 1e6, $2 }'
}

clear_outputs() {
    find "$work/ours" "$work/theirs" -mindepth 1 -delete
}

median() { sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f", m }'; }
max() { sort -n | tail -n 1; }

# One comparison: rounds of ours and theirs in alternating order; prints the summary line.
#   compare LABEL TOOL PREPARE OURS THEIRS
# PREPARE, OURS and THEIRS are function names; PREPARE runs before each round, untimed.
compare() {
    local label=$1 tool=$2 prepare=$3 ours=$4 theirs=$5
    local ratios=() our_times=() their_times=() peaks=()
    for ((round = 1; round <= rounds; ++round)); do
        "$prepare"
        local a b
        if ((round % 2)); then
            a=$("$ours"); b=$("$theirs")
        else
            b=$("$theirs"); a=$("$ours")
        fi
        local ta=${a% *} tb=${b% *}
        our_times+=("$ta"); their_times+=("$tb"); peaks+=("${a#* }")
        ratios+=("$(awk -v x="$ta" -v y="$tb" 'BEGIN { printf "%.4f", x / y }')")
    done
    local ratio ours_med theirs_med peak
    ratio=$(printf '%s\n' "${ratios[@]}" | median)
    ours_med=$(printf '%s\n' "${our_times[@]}" | median)
    theirs_med=$(printf '%s\n' "${their_times[@]}" | median)
    peak=$(printf '%s\n' "${peaks[@]}" | max)
    printf '%-34s ratio %s  (zelto-cli %ss, %s %ss)  peak %s KiB = %.2f MiB\n' \
        "$label" "$ratio" "$ours_med" "$tool" "$theirs_med" "$peak" \
        "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
}


size=0
split_ours() { timed "$cli" split -q --no-sha256 --no-sh -b "$size" -d "$work/ours" "$input"; }
split_everything() { timed "$cli" split -q --sha256 --sh -b "$size" -d "$work/ours" "$input"; }
split_theirs() { timed split -b "$size" -d -a 4 "$input" "$work/theirs/REPORT."; }

pieces=()
# The 1.44MByte pieces for both restores, made once: ours reads them through the list, cat by
# their names in piece order.
make_pieces() {
    "$cli" split -q --sha256 -b 1457664 -d "$work/ours" "$input"
    cp "$work/ours/REPORT.zlt" "$work/ours/PLAIN.zlt"
    local count=$(( ($(stat -c %s "$input") + 1457663) / 1457664 ))
    pieces=()
    for ((k = 0; k < count; ++k)); do pieces+=("$work/ours/REPORT.$k"); done
}
clear_restored() { rm -f -- "$work/ours/REPORT.DOC" "$work/theirs/REPORT.DOC"; }
# PLAIN.zlt is the same list under a name with no checksum file beside it.
restore_ours() {
    timed "$cli" restore -q "$work/ours/PLAIN.zlt"
}
restore_checked() {
    timed "$cli" restore -q "$work/ours/REPORT.zlt"
}
restore_theirs() {
    timed sh -c 'out=$1; shift; exec cat -- "$@" >"$out"' sh "$work/theirs/REPORT.DOC" "${pieces[@]}"
}

echo "zelto-cli: $cli; $rounds rounds each"
size=1457664
compare "split 1.44MByte (1457664)" "split -b" clear_outputs split_ours split_theirs
compare "split 1.44MByte, everything on" "split -b" clear_outputs split_everything split_theirs
size=228278272
compare "split 230MByte (228278272)" "split -b" clear_outputs split_ours split_theirs
clear_outputs
make_pieces
compare "restore 1.44MByte pieces" cat clear_restored restore_ours restore_theirs
compare "restore 1.44MByte, hashes checked" cat clear_restored restore_checked restore_theirs

# A restore that does not rebuild the input is no result at all.
cmp -s "$input" "$work/ours/REPORT.DOC" || { echo "run.sh: restored file differs from the input" >&2; exit 1; }
(cd "$work/ours" && sha256sum --quiet -c REPORT.sha256) || { echo "run.sh: the checksum file does not pass sha256sum -c" >&2; exit 1; }
