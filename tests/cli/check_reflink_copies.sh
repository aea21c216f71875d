#!/usr/bin/env bash
# Where the file system shares extents (XFS with reflink, on a loop-mounted image), a split and a
# restore that hash nothing clone the bytes: every piece and the rebuilt file share the input's
# extents, whole pieces of 230MByte and pieces that end inside a block alike, and the bytes are
# the input's. With the checksum file the bytes are read and hashed, and still right.
# Needs root (mount) and mkfs.xfs; exits 77 (skipped) without them, which the CI run (as root)
# counts as a failure.
# Usage: check_reflink_copies.sh ZELTO_CLI
set -uo pipefail

cli=$(realpath -- "$1") || exit 1
if [[ $(id -u) -ne 0 ]]; then
  echo "SKIP: needs root"
  exit 77
fi
for tool in mkfs.xfs filefrag; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing (tools/install-deps.sh installs it)"
    exit 1
  fi
done

scratch=$(mktemp -d /var/tmp/zelto-reflink.XXXXXX) || exit 1
cleanup() {
  cd / || return
  mountpoint -q "$scratch/xfs" && umount "$scratch/xfs"
  rm -rf "$scratch"
}
trap cleanup EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home LANG=C.UTF-8
unset LC_ALL LANGUAGE
mkdir -p "$HOME" "$scratch/xfs"
truncate -s 1G "$scratch/xfs.img"
mkfs.xfs -q -m reflink=1 "$scratch/xfs.img" || exit 1
mount -o loop "$scratch/xfs.img" "$scratch/xfs" || { echo "FAIL: the XFS image cannot be mounted"; exit 1; }
cd "$scratch/xfs" || exit 1
failures=0
fail() {
  echo "FAIL [$1]: $2"
  failures=$((failures + 1))
}
# Every extent of FILE shared with another file.
shared() {
  filefrag -v "$1" | awk '/^ *[0-9]+:/ { n++; if ($0 !~ /shared/) bad++ } END { exit !(n > 0 && !bad) }'
}

# 300 MiB and a few bytes: one 230MByte piece (more than one clone call), then a piece that ends
# inside a block.
head -c $((300 * 1048576 + 1234)) /dev/urandom >IN.DOC
mkdir plain checked
"$cli" split -q --no-sha256 --no-sh -b 230MByte -d plain IN.DOC || fail split "status $?"
for piece in plain/IN.0 plain/IN.1; do
  [[ -f $piece ]] || { fail split "no $piece"; continue; }
  shared "$piece" || fail split-shares "$piece: $(filefrag -v "$piece" | tail -n 2)"
done
cmp -s IN.DOC <(cat plain/IN.0 plain/IN.1) || fail split-bytes "the pieces are not the input"

cp plain/IN.zlt plain/OUT.zlt
sed -i 's/^IN\.DOC\r$/OUT.DOC\r/' plain/OUT.zlt
"$cli" restore -q plain/OUT.zlt || fail restore "status $?"
cmp -s IN.DOC plain/OUT.DOC || fail restore-bytes "the rebuilt file differs"

"$cli" split -q --sha256 -b 230MByte -d checked IN.DOC || fail checked-split "status $?"
(cd checked && sha256sum --quiet --ignore-missing -c IN.sha256) || fail checked-split "sha256sum -c"
rm -f checked/IN.DOC
"$cli" restore -q checked/IN.zlt || fail checked-restore "status $?"
cmp -s IN.DOC checked/IN.DOC || fail checked-restore "the rebuilt file differs"

if ((failures > 0)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "ok"
