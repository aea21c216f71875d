#!/usr/bin/env bash
# `zelto-cli split --filter=COMMAND`: each piece goes to COMMAND's standard input (sh -c, $FILE
# the piece's path), as GNU split's --filter. The checksum file still describes the pieces'
# bytes; a command that fails stops the split with its status said; a piece's name reaches the
# command only as $FILE, never as part of its text.
# Usage: check_split_filter.sh ZELTO_CLI
set -uo pipefail

cli=$(realpath -- "$1") || exit 1
for tool in xz sha256sum cmp; do
  command -v "$tool" >/dev/null || {
    echo "FAIL: $tool is missing"
    exit 1
  }
done
scratch=$(mktemp -d) || exit 1
trap 'rm -rf "$scratch"' EXIT
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home LANGUAGE=en
mkdir -p "$HOME"

failures=0
fail() {
  echo "FAIL [$1]: $2"
  failures=$((failures + 1))
}
fresh() {
  rm -rf "$scratch/w"
  mkdir "$scratch/w"
  cd "$scratch/w" || exit 1
}
head -c 2500000 /dev/urandom >"$scratch/data"

# Compressed pieces; the checksum file checks the pieces once they are back.
fresh
cp "$scratch/data" in.bin
"$cli" split -q -b 1M --filter='xz -0 >"$FILE.xz"' in.bin >out 2>&1 || fail xz "status $?: $(cat out)"
[[ $(ls | tr '\n' ' ') == "in.0.xz in.1.xz in.2.xz in.bat in.bin in.sh in.sha256 in.zlt out " ]] ||
  fail xz "files: $(ls | tr '\n' ' ')"
for n in 0 1 2; do xz -dc "in.$n.xz" >"in.$n"; done
rm in.bin
sha256sum -c --quiet --ignore-missing in.sha256 >/dev/null 2>&1 || fail xz "the checksum file does not check the pieces"
"$cli" restore -q in.zlt >out 2>&1 && cmp -s in.bin "$scratch/data" || fail xz "restore: $(cat out)"

# From standard input too.
fresh
"$cli" split -q -b 1M --no-bat --no-sh --filter='cat >"$FILE.copy"' - S.bin <"$scratch/data" \
  >out 2>&1 || fail stdin "status $?: $(cat out)"
[[ $(ls | tr '\n' ' ') == "S.0.copy S.1.copy S.2.copy S.sha256 S.zlt out " ]] ||
  fail stdin "files: $(ls | tr '\n' ' ')"

# Hostile names are data: the command sees them in $FILE only.
fresh
name="a;b \$(touch PWNED) 'q\" \`touch PWNED2\`.bin"
head -c 3000 "$scratch/data" >"$name"
"$cli" split -q -b 1000 --no-bat --filter='cat >"$FILE"' -- "$name" >out 2>&1 ||
  fail names "status $?: $(cat out)"
[[ -e PWNED || -e PWNED2 ]] && fail names "a name ran as a command"
stem=${name%.bin}
cat "$stem.0" "$stem.1" "$stem.2" | cmp -s - "$name" || fail names "pieces: $(ls | tr '\n' ' ')"

# A command that fails stops the split: its status said, no list.
fresh
cp "$scratch/data" in.bin
"$cli" split -q -b 1M --filter='cat >"$FILE"; exit 3' in.bin >out 2>&1
(($? == 1)) && grep -q 'exit status 3' out || fail status "$(cat out)"
[[ -e in.zlt || -e in.sha256 || -e in.1 ]] && fail status "it went on: $(ls | tr '\n' ' ')"
"$cli" split -q -b 1M --filter='kill -9 $$' in.bin >out 2>&1
(($? == 1)) && grep -q 'signal 9' out || fail signal "$(cat out)"
# A command that reads nothing and succeeds is the user's choice, as with GNU split.
"$cli" split -q -b 1M --filter='true' in.bin >out 2>&1 || fail reads-nothing "$(cat out)"
"$cli" split -q -b 1M --filter= in.bin >out 2>&1
(($? == 2)) || fail empty-filter "status $?: $(cat out)"
# Recovery files are made from the pieces on disk, which a filter does not leave: refused
# before the first piece, from standard input too.
fresh
cp "$scratch/data" in.bin
"$cli" split -q -b 1M --recovery 1 --filter='cat >"$FILE"' in.bin >out 2>&1
(($? == 1)) && grep -q -- '--recovery 0' out || fail recovery "status $?: $(cat out)"
[[ -e in.0 || -e in.zlt ]] && fail recovery "it began: $(ls | tr '\n' ' ')"
"$cli" split -q -b 1M --recovery 1 --filter='cat >"$FILE"' - S.bin <in.bin >out 2>&1
(($? == 1)) && grep -q -- '--recovery 0' out || fail recovery-stdin "status $?: $(cat out)"

if ((failures > 0)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "ok"
