#!/usr/bin/env bash
# Times zelto-cli against the system's own tools, every row in one run:
#   split   1.44MByte (1457664) and 230MByte (228278272) pieces of 1 GiB   vs  split -b
#           (pieces, batch file and list only), and 1.44MByte with everything on
#           (pieces, batch file, list, checksum file, sh joiner)            vs  split -b
#   restore of the 1.44MByte pieces, plain and checking every hash           vs  cat
#   cost per piece: 64 MiB into 16384 pieces of 4 KiB, everything on        vs  split -b
#                   1,000,000 one-byte pieces with checksums   vs  the same without them
#   sh joiner: 10,000 pieces joined and checked under dash, busybox sh and bash
#                                             vs  one cat and one sha256sum of the same
#   against peers that give the same guarantee (the result on disk before success, and proven):
#           one durable copy of the input (cat IN > OUT && sync -f OUT), the limit of any job
#           that writes it once; the split with everything on vs split -b + sha256sum of the
#           pieces and the whole + sync; the checked restore vs cat + sha256sum -c + sync; and
#           the join from a first piece vs the list restore of the same set
#   zero-copy: on a loop-mounted XFS image with reflink (made here, as root, with
#              mkfs.xfs; skipped with a message otherwise), 1 GiB into 230MByte pieces
#              with and without checksums vs split -b and vs cp --reflink=never, and the
#              restore vs cat and vs cp
# Runs alternate round by round, and each result is the median of the per-round wall time
# ratios, ours / theirs, with zelto-cli's peak resident memory. zelto-cli flushes what it
# writes to disk before it reports success; the tools it is compared with do not.
# Goals: split <= 0.7 (everything on <= 1.0), restore <= 0.7 (checked <= 0.8), 16384 pieces
# <= 1.0, a million pieces < 2.0, the sh joiner close to 1.0, peak memory < 8 MiB.
#
# Usage: bench/run.sh [--busy] [path/to/zelto-cli]   (default: build/src/cli/zelto-cli)
#   --busy   one busy loop per processor at the lowest priority (nice 19) during every row
# Environment: BENCH_ROUNDS (5), BENCH_MILLION (1; 0 leaves the million pieces out: they take
# a few minutes), BENCH_DIR (folder for the temporary files, default $TMPDIR or /var/tmp; it
# needs about 3 GiB free). Peak memory comes from GNU time (Debian package `time`).
set -euo pipefail
shopt -s inherit_errexit

busy=0
if [[ ${1:-} == --busy ]]; then
    busy=1
    shift
fi
repo=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$repo/build/src/cli/zelto-cli}")
rounds=${BENCH_ROUNDS:-5}
million=${BENCH_MILLION:-1}
gnu_time=/usr/bin/time

[[ -x $cli ]] || { echo "run.sh: no zelto-cli at $cli (build it first)" >&2; exit 1; }
[[ -x $gnu_time ]] || { echo "run.sh: needs GNU time ($gnu_time, Debian package 'time')" >&2; exit 1; }

# Everything lives in one fresh folder, so input and outputs share a file system and the
# cleanup removes nothing else.
work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/var/tmp}}/zelto-bench.XXXXXX")
busy_pids=()
xfs_mount=
cleanup() {
    ((${#busy_pids[@]} == 0)) || kill "${busy_pids[@]}" 2>/dev/null || true
    if [[ -n $xfs_mount ]]; then
        umount "$xfs_mount" 2>/dev/null || true
    fi
    rm -rf -- "$work"
}
trap cleanup EXIT
mkdir "$work/ours" "$work/theirs" "$work/config"
export XDG_CONFIG_HOME=$work/config  # no user's stored options
input=$work/REPORT.DOC

free_kib=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
(( free_kib > 3 * 1024 * 1024 + 65536 )) || { echo "run.sh: needs 3 GiB free in $work" >&2; exit 1; }

echo "making a 1 GiB input in $work ..."
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$input"
cat "$input" >/dev/null  # into the page cache before the first round

if ((busy)); then
    for ((k = 0; k < $(nproc); ++k)); do
        nice -n 19 sh -c 'while :; do :; done' &
        busy_pids+=($!)
    done
    echo "busy: ${#busy_pids[@]} busy loops at nice 19"
fi
echo "load average: $(cut -d ' ' -f 1-3 /proc/loadavg); $(nproc) processors"

now_ns() { date +%s%N; }

# Runs "$@" under GNU time; prints "<wall seconds> <peak KiB>". Output files are flushed first,
# so one run's write-back does not land in the next one's time.
timed() {
    sync
    local start end
    start=$(now_ns)
    "$gnu_time" -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
    end=$(now_ns)
    echo "$(( (end - start) / 1000 )) $(tail -n 1 "$work/rss")" | awk '{ printf "%.6f %d\n", $1 / 1e6, $2 }'
}

clear_outputs() {
    find "$work/ours" "$work/theirs" -mindepth 1 -delete
}

median() { sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f", m }'; }
max() { sort -n | tail -n 1; }

# One comparison: rounds of ours and theirs in alternating order; prints the summary line.
#   compare LABEL TOOL PREPARE OURS THEIRS [ROUNDS]
# PREPARE, OURS and THEIRS are function names; PREPARE runs before each round, untimed.
compare() {
    local label=$1 tool=$2 prepare=$3 ours=$4 theirs=$5 count=${6:-$rounds}
    local ratios=() our_times=() their_times=() peaks=()
    for ((round = 1; round <= count; ++round)); do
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
    printf '%-40s ratio %s  (zelto-cli %ss, %s %ss)  peak %s KiB = %.2f MiB\n' \
        "$label" "$ratio" "$ours_med" "$tool" "$theirs_med" "$peak" \
        "$(awk -v k="$peak" 'BEGIN { print k / 1024 }')"
}

nothing() { :; }

size=0
from=$input
split_ours() { timed "$cli" split -q --no-sha256 --no-sh -b "$size" -d "$work/ours" "$from"; }
split_everything() { timed "$cli" split -q --sha256 --sh -b "$size" -d "$work/ours" "$from"; }
split_theirs() { timed split -b "$size" -d -a 7 "$from" "$work/theirs/REPORT."; }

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
restore_ours() { timed "$cli" restore -q "$work/ours/PLAIN.zlt"; }
restore_checked() { timed "$cli" restore -q "$work/ours/REPORT.zlt"; }
restore_theirs() {
    timed sh -c 'out=$1; shift; exec cat -- "$@" >"$out"' sh "$work/theirs/REPORT.DOC" "${pieces[@]}"
}

echo "zelto-cli: $cli; $rounds rounds each"
size=1457664
compare "split 1.44MByte (1457664)" "split -b" clear_outputs split_ours split_theirs
compare "split 1.44MByte, everything on" "split -b" clear_outputs split_everything split_theirs
size=228278272
compare "split 230MByte (228278272)" "split -b" clear_outputs split_ours split_theirs

# The same proof by hand: pieces, their digests and the whole's, all on disk. One durable copy of
# the input is what any job that writes its bytes once costs at least.
durable_copy() { timed sh -c 'cat -- "$1" >"$2" && sync -f "$2"' sh "$input" "$work/theirs/COPY"; }
split_proof() {
    timed sh -c 'cd "$3" && split -b "$1" -d -a 7 "$2" REPORT. && sha256sum REPORT.* >SUMS &&
        sha256sum "$2" >>SUMS && sync -f SUMS' sh "$size" "$from" "$work/theirs"
}
size=1457664
compare "split 1.44MByte, everything on" "cat+sync -f" clear_outputs split_everything durable_copy
compare "split 1.44MByte, everything on" "split+sha256sum+sync" clear_outputs split_everything split_proof
clear_outputs
make_pieces
compare "restore 1.44MByte pieces" cat clear_restored restore_ours restore_theirs
compare "restore 1.44MByte, hashes checked" cat clear_restored restore_checked restore_theirs

# The same peers for the checked restore: the pieces and the whole checked by sha256sum -c, the
# file on disk. And the join from a first piece (other tools' sets), which takes the same road.
head -n -1 "$work/ours/REPORT.sha256" >"$work/ours/PIECES.sha256"
tail -n 1 "$work/ours/REPORT.sha256" | sed "s|  REPORT.DOC\$|  $work/theirs/REPORT.DOC|" >"$work/ours/WHOLE.sha256"
clear_copies() { clear_restored; rm -f -- "$work/theirs/COPY"; }
restore_proof() {
    timed sh -c 'out=$1; shift; cd "$(dirname "$1")" && sha256sum --quiet -c PIECES.sha256 &&
        cat -- "$@" >"$out" && sha256sum --quiet -c WHOLE.sha256 && sync -f "$out"' sh \
        "$work/theirs/REPORT.DOC" "${pieces[@]}"
}
join_first() { timed "$cli" restore -q -d "$work/theirs" "$work/ours/REPORT.0"; }
compare "restore 1.44MByte, hashes checked" "cat+sync -f" clear_copies restore_checked durable_copy
compare "restore 1.44MByte, hashes checked" "cat+sha256sum -c+sync" clear_copies restore_checked restore_proof
compare "join from the first piece, checked" "list restore" clear_copies join_first restore_checked
cmp -s "$input" "$work/theirs/REPORT.DOC" || { echo "run.sh: the join from the first piece differs from the input" >&2; exit 1; }

# A restore that does not rebuild the input is no result at all.
cmp -s "$input" "$work/ours/REPORT.DOC" || { echo "run.sh: restored file differs from the input" >&2; exit 1; }
(cd "$work/ours" && sha256sum --quiet -c REPORT.sha256) || { echo "run.sh: the checksum file does not pass sha256sum -c" >&2; exit 1; }
clear_outputs

# Cost per piece.
head -c $((64 * 1024 * 1024)) "$input" >"$work/SMALL.DAT"
from=$work/SMALL.DAT
size=4096
compare "split 64 MiB into 16384 x 4 KiB, all on" "split -b" clear_outputs split_everything split_theirs
if ((million)); then
    head -c 1000000 "$input" >"$work/MILLION.DAT"
    from=$work/MILLION.DAT
    size=1
    million_sums() { timed "$cli" split -q --sha256 -b 1 -d "$work/ours" "$from"; }
    million_plain() { timed "$cli" split -q --no-sha256 -b 1 -d "$work/theirs" "$from"; }
    compare "1,000,000 x 1 byte, checksums vs none" "no sums" clear_outputs million_sums million_plain 1
fi
clear_outputs
from=$input

# The sh joiner on 10,000 pieces of 4 KiB (the set of the first 40,960,000 bytes).
head -c $((10000 * 4096)) "$input" >"$work/JOIN.DAT"
"$cli" split -q -b 4096 -d "$work/ours" "$work/JOIN.DAT"
join_pieces=()
for ((k = 0; k < 10000; ++k)); do join_pieces+=("$work/ours/JOIN.$k"); done
clear_joined() { rm -f -- "$work/ours/JOIN.DAT" "$work/theirs/JOIN.DAT"; }
join_theirs() {
    timed sh -c 'out=$1; shift; cat -- "$@" >"$out" && sha256sum <"$out"' sh "$work/theirs/JOIN.DAT" "${join_pieces[@]}"
}
for shell in dash "busybox sh" bash; do
    join_ours() { timed $shell "$work/ours/JOIN.sh"; }
    compare "sh joiner, 10000 pieces, $shell" "cat+sha256sum" clear_joined join_ours join_theirs
done
cmp -s "$work/JOIN.DAT" "$work/ours/JOIN.DAT" || { echo "run.sh: the sh joiner's result differs" >&2; exit 1; }
clear_outputs

# Zero-copy on a file system that shares extents.
if [[ $(id -u) -ne 0 ]] || ! command -v mkfs.xfs >/dev/null; then
    echo "zero-copy rows skipped: they need root and mkfs.xfs (Debian package xfsprogs) for an XFS image"
else
    xfs_image=$work/xfs.img
    truncate -s 4G "$xfs_image"
    mkfs.xfs -q -m reflink=1 "$xfs_image"
    xfs_mount=$work/xfs
    mkdir "$xfs_mount"
    if ! mount -o loop "$xfs_image" "$xfs_mount"; then
        xfs_mount=
        echo "zero-copy rows skipped: the XFS image could not be mounted"
    else
        mkdir "$xfs_mount/ours" "$xfs_mount/theirs"
        cp --reflink=never "$input" "$xfs_mount/REPORT.DOC"
        from=$xfs_mount/REPORT.DOC
        size=228278272
        xfs_clear() { find "$xfs_mount/ours" "$xfs_mount/theirs" -mindepth 1 -delete; }
        xfs_split_plain() { timed "$cli" split -q --no-sha256 --no-sh -b "$size" -d "$xfs_mount/ours" "$from"; }
        xfs_split_sums() { timed "$cli" split -q --sha256 --sh -b "$size" -d "$xfs_mount/ours" "$from"; }
        xfs_split_theirs() { timed split -b "$size" -d -a 4 "$from" "$xfs_mount/theirs/REPORT."; }
        xfs_cp() { timed cp --reflink=never "$from" "$xfs_mount/theirs/COPY"; }
        compare "xfs: split 230MByte" "split -b" xfs_clear xfs_split_plain xfs_split_theirs
        compare "xfs: split 230MByte" "cp" xfs_clear xfs_split_plain xfs_cp
        compare "xfs: split 230MByte, checksums on" "split -b" xfs_clear xfs_split_sums xfs_split_theirs
        compare "xfs: split 230MByte, checksums on" "cp" xfs_clear xfs_split_sums xfs_cp
        xfs_clear
        "$cli" split -q --sha256 -b "$size" -d "$xfs_mount/ours" "$from"
        cp "$xfs_mount/ours/REPORT.zlt" "$xfs_mount/ours/PLAIN.zlt"
        xfs_pieces=("$xfs_mount"/ours/REPORT.[0-9]*)
        xfs_restored() { rm -f -- "$xfs_mount/ours/REPORT.DOC" "$xfs_mount/theirs/REPORT.DOC" "$xfs_mount/theirs/COPY"; }
        xfs_restore_plain() { timed "$cli" restore -q "$xfs_mount/ours/PLAIN.zlt"; }
        xfs_restore_checked() { timed "$cli" restore -q "$xfs_mount/ours/REPORT.zlt"; }
        xfs_cat() { timed sh -c 'out=$1; shift; exec cat -- "$@" >"$out"' sh "$xfs_mount/theirs/REPORT.DOC" "${xfs_pieces[@]}"; }
        compare "xfs: restore 230MByte pieces" cat xfs_restored xfs_restore_plain xfs_cat
        compare "xfs: restore 230MByte pieces" cp xfs_restored xfs_restore_plain xfs_cp
        compare "xfs: restore 230MByte, checked" cat xfs_restored xfs_restore_checked xfs_cat
        cmp -s "$input" "$xfs_mount/ours/REPORT.DOC" || { echo "run.sh: the XFS restore differs from the input" >&2; exit 1; }
    fi
fi
echo "load average at the end: $(cut -d ' ' -f 1-3 /proc/loadavg)"
