#!/usr/bin/env bash
# The destination's file system, looked at before the first byte: zelto-cli on FAT32 and exFAT
# images mounted through FUSE (fusefat; exfat-fuse over a loop device: this kernel has neither
# driver) and on a small tmpfs. A piece FAT cannot hold and a set larger than the free space are
# refused at once, with nothing written; exFAT gets no FAT limit; a restore onto FAT of a file
# past 4 GiB is refused the same way.
# Needs root (mount, losetup) and /dev/fuse; exits 77 (skipped) without them, which the CI run
# (as root) counts as a failure.
# Usage: check_destination_room.sh ZELTO_CLI
set -uo pipefail

cli=$(realpath -- "$1") || exit 1
if [[ $(id -u) -ne 0 || ! -c /dev/fuse ]]; then
  echo "SKIP: needs root and /dev/fuse"
  exit 77
fi
for tool in mkfs.vfat mkfs.exfat fusefat mount.exfat-fuse fusermount losetup; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing (tools/install-deps.sh installs it)"
    exit 1
  fi
done

scratch=$(mktemp -d /var/tmp/zelto-room.XXXXXX) || exit 1
loop=
cleanup() {
  for point in "$scratch"/fat "$scratch"/exfat; do
    mountpoint -q "$point" && fusermount -u "$point"
  done
  mountpoint -q "$scratch/small" && umount "$scratch/small"
  [[ -n $loop ]] && losetup -d "$loop"
  rm -rf "$scratch"
}
trap cleanup EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home LANG=C.UTF-8
unset LC_ALL LANGUAGE
mkdir -p "$HOME" "$scratch"/{fat,exfat,small,in}

truncate -s 64M "$scratch/fat.img" "$scratch/exfat.img"
mkfs.vfat -F 32 "$scratch/fat.img" >/dev/null || exit 1
mkfs.exfat "$scratch/exfat.img" >/dev/null || exit 1
# fusefat talks on its standard output while it mounts.
fusefat -o rw+ "$scratch/fat.img" "$scratch/fat" >/dev/null 2>&1 || {
  echo "FAIL: fusefat cannot mount the FAT32 image"
  exit 1
}
# Run as root, exfat-fuse asks for a block device.
loop=$(losetup -f --show "$scratch/exfat.img") || exit 1
mount.exfat-fuse "$loop" "$scratch/exfat" >/dev/null 2>&1 || {
  echo "FAIL: exfat-fuse cannot mount the exFAT image"
  exit 1
}
mount -t tmpfs -o size=1M tmpfs "$scratch/small" || exit 1

# Inputs: 5 GiB with no disk used (sparse), and small ones of real bytes.
truncate -s 5G "$scratch/in/BIG.BIN"
head -c 10 /dev/urandom >"$scratch/in/TINY.BIN"
head -c 3000000 /dev/urandom >"$scratch/in/MID.BIN"
head -c 400000 /dev/urandom >"$scratch/in/SMALL.BIN"

failures=0
fail() {
  echo "FAIL [$1]: $2"
  failures=$((failures + 1))
}

# expect NAME STATUS "TEXT" FOLDER COMMAND...: the run ends with STATUS, its messages hold TEXT,
# and for a refusal FOLDER ("-": none) is left empty.
expect() {
  local name=$1 status=$2 text=$3 folder=$4
  shift 4
  "$cli" "$@" >"$scratch/out" 2>&1
  local got=$?
  if ((got != status)); then
    fail "$name" "status $got, not $status: $(cat "$scratch/out")"
  elif [[ -n $text ]] && ! grep -qF -- "$text" "$scratch/out"; then
    fail "$name" "no '$text' in: $(cat "$scratch/out")"
  elif ((status != 0)) && [[ $folder != - && -n $(ls -A "$folder") ]]; then
    fail "$name" "a refused run left: $(ls -A "$folder" | tr '\n' ' ')"
  fi
}

# The limit, and a size that fits: 5 GiB in two equal pieces.
expect fat-piece-too-large 1 \
  "cannot hold a file larger than 4294967295 bytes, so the split cannot be made. Give a piece size of at most 4294967295 bytes (for example 2684354560 bytes)" \
  "$scratch/fat" split -y -b 5G -d "$scratch/fat" "$scratch/in/BIG.BIN"
expect fat-dvd-too-large 1 "cannot hold a file larger than 4294967295 bytes" \
  "$scratch/fat" split -y -b dvd -d "$scratch/fat" "$scratch/in/BIG.BIN"
# fat32 is the largest piece FAT holds; a piece is never larger than its input.
expect fat-fat32-fits 0 "" "$scratch/fat" split -y -b fat32 -d "$scratch/fat" "$scratch/in/TINY.BIN"
expect fat-large-size-small-input 0 "" "$scratch/fat" \
  split -y -b 8G -d "$scratch/fat" "$scratch/in/TINY.BIN"
cmp -s "$scratch/in/TINY.BIN" "$scratch/fat/TINY.0" || fail fat-fat32-fits "the piece differs"
rm -f "$scratch"/fat/*

# exFAT holds files past 4 GiB: no FAT limit, but its free space (under 64 MiB) is too small.
expect exfat-no-fat-limit 1 "There is not enough free space at the destination for the split: the pieces need 5368709120 bytes" \
  "$scratch/exfat" split -y -b 5G -d "$scratch/exfat" "$scratch/in/BIG.BIN"
expect exfat-fits 0 "" "$scratch/exfat" split -y -b 1M -d "$scratch/exfat" "$scratch/in/MID.BIN"
rm -f "$scratch"/exfat/*

# A tmpfs of 1 MiB: both numbers, before the first piece.
expect tmpfs-too-small 1 "the pieces need 3002368 bytes, and" \
  "$scratch/small" split -y -b 1M -d "$scratch/small" "$scratch/in/MID.BIN"
expect tmpfs-fits 0 "" "$scratch/small" split -y -b 100K -d "$scratch/small" "$scratch/in/SMALL.BIN"
# The same split again: the pieces it replaces give their space back.
expect tmpfs-split-again 0 "" "$scratch/small" \
  split -y -b 100K -d "$scratch/small" "$scratch/in/SMALL.BIN"

# The restore: a set on tmpfs whose file cannot be built beside it.
expect tmpfs-restore-fits 0 "" "$scratch/small" restore -y "$scratch/small/SMALL.zlt"
rm -f "$scratch"/small/*
head -c 700000 /dev/urandom >"$scratch/in/HALF.BIN"
expect tmpfs-split-half 0 "" "$scratch/small" split -y -b 100K -d "$scratch/small" \
  "$scratch/in/HALF.BIN"
expect tmpfs-restore-too-small 1 "There is not enough free space at the destination for the restore: the file needs 700416 bytes" \
  - restore -y "$scratch/small/HALF.zlt"
[[ -e $scratch/small/HALF.BIN ]] && fail tmpfs-restore-too-small "the file was written"

# The restore onto FAT of a file past 4 GiB, joined from the first piece of sparse pieces.
truncate -s 3G "$scratch/in/PART.001" "$scratch/in/PART.002"
expect fat-join-too-large 1 "cannot hold a file larger than 4294967295 bytes, so the file of 6442450944 bytes cannot be restored there" \
  "$scratch/fat" restore -y -d "$scratch/fat" "$scratch/in/PART.001"

if ((failures > 0)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "ok"
