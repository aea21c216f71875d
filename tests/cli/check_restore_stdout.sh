#!/usr/bin/env bash
# `zelto-cli restore --stdout LIST.zlt`: the joined bytes to standard output, `tar x` on the
# other end. Each piece is checked against its line of the checksum file before any of its
# bytes go out: a damaged piece stops the run with only the pieces before it sent. A whole
# file's digest that does not match is said at the end, with the word that the bytes went out.
# The same from a first piece, its set's check files checking each piece.
# Usage: check_restore_stdout.sh ZELTO_CLI
set -uo pipefail

cli=$(realpath -- "$1") || exit 1
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home LANGUAGE=en
mkdir -p "$HOME"
failures=0
fail() {
  echo "FAIL [$1]: $2"
  failures=$((failures + 1))
}
cd "$scratch" || exit 1
# Damages FILE at byte OFFSET: the byte there turned into another. The bytes are random; an 'X'
# written over them left one run in 256 with an 'X' there undamaged, and the checks below
# failing.
damage() {
  local byte
  byte=$(od -An -tu1 -j "$2" -N1 -- "$1") || return 1
  # shellcheck disable=SC2059
  printf "\\$(printf '%03o' $((byte ^ 0xff)))" | dd of="$1" bs=1 seek="$2" conv=notrunc 2>/dev/null
}
mkdir tree && head -c 300000 /dev/urandom >tree/a.bin && echo hello >tree/b.txt
tar cf t.tar tree && rm -rf tree
"$cli" split -q -b 100K t.tar || exit 1

# tar on the other end of the pipe.
"$cli" restore -q --stdout t.zlt 2>err | tar xf -
[[ ${PIPESTATUS[0]} == 0 && -f tree/a.bin && $(cat tree/b.txt) == hello ]] || fail tar "$(cat err)"
"$cli" restore -q --stdout t.zlt >out 2>err && cmp -s out t.tar || fail bytes "$(cat err)"
[[ -e t.tar.restored || $(ls -A | grep -c '^\.zelto') != 0 ]] && fail bytes "a file was made"

# Through a pipe whose reader lags, the pieces ending inside a page: the reader gets the set's
# bytes, not what the spool holds by the time it reads.
cp t.tar odd.tar
"$cli" split -q -b 40000 --no-bat --no-sh odd.tar || exit 1
"$cli" restore -q --stdout odd.zlt 2>err | (sleep 1 && cat) >out
[[ ${PIPESTATUS[0]} == 0 ]] && cmp -s out t.tar || fail lagging-pipe "$(cmp out t.tar) $(cat err)"

# A spool that cannot be written (a full $TMPDIR, here a file-size limit of 50 KiB) is said as
# the spool's folder's fault; it was "cannot write '-'", standard output's.
mkdir spool
(ulimit -f 100 && TMPDIR=$scratch/spool "$cli" restore -q --stdout t.zlt 2>err | cat >/dev/null)
grep -q "^zelto-cli: cannot write '$scratch/spool': File too large$" err || fail spool "$(cat err)"
rm -rf spool

# A damaged third piece: the first two go out, none of its bytes.
cp t.2 t.2.good
damage t.2 10
"$cli" restore -q --stdout t.zlt >out 2>err
(($? == 1)) || fail damaged "status"
[[ $(wc -c <out) == 204800 ]] && cmp -s out <(head -c 204800 t.tar) || fail damaged "$(wc -c <out) bytes out"
grep -q "t.2" err && grep -q "204800 bytes of the pieces before it have been written" err ||
  fail damaged "$(cat err)"
# What went out is said, never "nothing was written".
grep -q "none of its bytes were sent" err && ! grep -q "nothing was written" err ||
  fail damaged-text "$(cat err)"
mv t.2.good t.2

# Every piece sound, the whole's line wrong: the bytes went out, and the run says so.
cp t.sha256 t.sha256.good
sed -i 's/^[0-9a-f]\{64\}  t.tar$/0000000000000000000000000000000000000000000000000000000000000000  t.tar/' t.sha256
"$cli" restore -q --stdout t.zlt >out 2>err
(($? == 1)) && grep -q "already been written to standard output" err || fail whole "$(cat err)"
mv t.sha256.good t.sha256

# From the first piece, the checksum file beside it its check file; a damaged piece stops it.
"$cli" restore -q --stdout t.0 >out 2>err && cmp -s out t.tar || fail first-piece "$(cat err)"
cp t.1 t.1.good
damage t.1 10
"$cli" restore -q --stdout t.0 >out 2>err
(($? == 1)) && [[ $(wc -c <out) == 102400 ]] || fail first-piece-damaged "$(cat err)"
grep -q "none of its bytes were sent" err || fail first-piece-damaged-text "$(cat err)"
mv t.1.good t.1

# Not with --remove-pieces.
"$cli" restore -q --stdout --remove-pieces t.zlt >out 2>err
(($? == 2)) || fail usage "status $?: $(cat err)"

if ((failures > 0)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "ok"
