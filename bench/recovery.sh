#!/usr/bin/env bash
# Times zelto-cli's recovery files against Debian's par2 on one 1 GiB file in 1.44MByte pieces
# (737 pieces), in one run:
#   split --recovery 1, 10 and 37        vs  par2 create of the same pieces, same redundancy
#                                            (one slice per piece, 1, 10 and 37 recovery slices)
#   split --recovery 1 and 10            vs  zelto-cli's own split without recovery files
#   repair of 1, 2 and 10 deleted pieces vs  par2 repair of the same set
# Runs alternate round by round (3 rounds), and each result is the median of the per-round
# wall time ratios, ours / theirs, with the peak resident memory of both.
# Goals: split ≤ 0.15 × par2 create, in no more memory than par2 create, and ≤ 1.5 × the split
# without recovery files; repair ≤ 0.15 × par2 repair.
#
# Usage: bench/recovery.sh [path/to/zelto-cli]   (default: build/src/cli/zelto-cli)
# Environment: BENCH_ROUNDS (3), BENCH_DIR (folder for the temporary files, default $TMPDIR or
# /var/tmp; it needs about 4 GiB free). Needs GNU time and par2 (Debian packages `time`, `par2`).
set -euo pipefail
shopt -s inherit_errexit

repo=$(cd "$(dirname "$0")/.." && pwd)
cli=$(realpath "${1:-$repo/build/src/cli/zelto-cli}")
rounds=${BENCH_ROUNDS:-3}
gnu_time=/usr/bin/time
size=1457664

[[ -x $cli ]] || { echo "recovery.sh: no zelto-cli at $cli (build it first)" >&2; exit 1; }
[[ -x $gnu_time ]] || { echo "recovery.sh: needs GNU time ($gnu_time)" >&2; exit 1; }
command -v par2 >/dev/null || { echo "recovery.sh: needs par2 (Debian package par2)" >&2; exit 1; }

work=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/var/tmp}}/zelto-bench.XXXXXX")
trap 'rm -rf -- "$work"' EXIT
mkdir "$work/ours" "$work/theirs" "$work/config"
export XDG_CONFIG_HOME=$work/config
input=$work/REPORT.DOC

free_kib=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
(( free_kib > 4 * 1024 * 1024 )) || { echo "recovery.sh: needs 4 GiB free in $work" >&2; exit 1; }

echo "making a 1 GiB input in $work ..."
head -c $((1024 * 1024 * 1024)) /dev/urandom >"$input"
cat "$input" >/dev/null

now_ns() { date +%s%N; }
timed() {
    sync
    local start end
    start=$(now_ns)
    "$gnu_time" -f %M -o "$work/rss" "$@" >/dev/null 2>&1
    end=$(now_ns)
    echo "$(( (end - start) / 1000 )) $(tail -n 1 "$work/rss")" | awk '{ printf "%.6f %d\n", $1 / 1e6, $2 }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f", m }'; }
max() { sort -n | tail -n 1; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

#   compare LABEL TOOL PREPARE_OURS OURS PREPARE_THEIRS THEIRS
# Each PREPARE runs, untimed, right before its side.
compare() {
    local label=$1 tool=$2 prepare_ours=$3 ours=$4 prepare_theirs=$5 theirs=$6
    local ratios=() our_times=() their_times=() our_peaks=() their_peaks=()
    for ((round = 1; round <= rounds; ++round)); do
        local a b
        if ((round % 2)); then
            "$prepare_ours"; a=$("$ours"); "$prepare_theirs"; b=$("$theirs")
        else
            "$prepare_theirs"; b=$("$theirs"); "$prepare_ours"; a=$("$ours")
        fi
        local ta=${a% *} tb=${b% *}
        our_times+=("$ta"); their_times+=("$tb"); our_peaks+=("${a#* }"); their_peaks+=("${b#* }")
        ratios+=("$(awk -v x="$ta" -v y="$tb" 'BEGIN { printf "%.4f", x / y }')")
    done
    printf '%-36s ratio %s  (zelto-cli %ss, %.1f MiB; %s %ss, %.1f MiB)\n' "$label" \
        "$(printf '%s\n' "${ratios[@]}" | median)" \
        "$(printf '%s\n' "${our_times[@]}" | median)" "$(mib "$(printf '%s\n' "${our_peaks[@]}" | max)")" \
        "$tool" "$(printf '%s\n' "${their_times[@]}" | median)" \
        "$(mib "$(printf '%s\n' "${their_peaks[@]}" | max)")"
}

count=0
clear_ours() { find "$work/ours" -mindepth 1 -delete; }
split_recovery() { timed "$cli" split -q -b "$size" --recovery "$count" -d "$work/ours" "$input"; }
split_plain() { timed "$cli" split -q -b "$size" -d "$work/ours" "$input"; }
# par2 on pieces made once in theirs/, one slice per piece as ours, its own files removed first.
make_their_pieces() {
    "$cli" split -q -b "$size" -d "$work/theirs" "$input"
}
clear_their_par2() { rm -f -- "$work/theirs"/*.par2; }
par2_create() {
    (cd "$work/theirs" && timed par2 create -q -s"$size" -c"$count" -n"$count" -u REPORT.par2 REPORT.[0-9]*)
}

# Repairs: a set with 10 recovery files in ours/, the same set's copy in theirs/; each round
# deletes `count` pieces of both first.
lost=()
make_repair_sets() {
    clear_ours
    find "$work/theirs" -mindepth 1 -delete
    "$cli" split -q -b "$size" --recovery 10 -d "$work/ours" "$input"
    cp -- "$work/ours"/* "$work/theirs/"
    lost=()
    local n
    for ((n = 0; n < count; ++n)); do lost+=("REPORT.$((n * 70 + 3))"); done
}
delete_ours() { local n; for n in "${lost[@]}"; do rm -f -- "$work/ours/$n"; done; }
delete_theirs() { local n; for n in "${lost[@]}"; do rm -f -- "$work/theirs/$n"; done; }
repair_ours() { timed "$cli" repair "$work/ours/REPORT.zlt"; }
repair_theirs() { (cd "$work/theirs" && timed par2 repair -q REPORT.par2); }

echo "zelto-cli: $cli; $(par2 --version 2>&1 | head -n 1); $rounds rounds each; $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
make_their_pieces
for count in 1 10 37; do
    compare "split --recovery $count vs par2 create" "par2 create" clear_ours split_recovery \
        clear_their_par2 par2_create
done
for count in 1 10; do
    compare "split --recovery $count vs plain split" "split without" clear_ours split_recovery \
        clear_ours split_plain
done
for count in 1 2 10; do
    make_repair_sets
    compare "repair of $count deleted pieces" "par2 repair" delete_ours repair_ours \
        delete_theirs repair_theirs
    for n in "${lost[@]}"; do
        cmp -s "$work/ours/$n" "$work/theirs/$n" || { echo "recovery.sh: $n rebuilt differently" >&2; exit 1; }
    done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
