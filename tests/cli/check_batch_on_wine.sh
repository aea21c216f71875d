#!/usr/bin/env bash
# The batch file run for real, by Wine's cmd: for each set of a table, zelto-cli splits a file
# of random bytes, the file is taken away, and the batch file must put it back byte for byte
# (or, with a piece missing, say so and write nothing). Wine reads the batch file in the code
# page of its locale, so it runs in a Japanese one (code page 932), compiled here into a
# folder of its own: the machine need not have it installed.
# Usage: check_batch_on_wine.sh ZELTO_CLI
set -uo pipefail

cli=$(realpath -- "$1") || exit 1
for tool in wine wineserver localedef cmp; do
  if ! command -v "$tool" >/dev/null; then
    echo "FAIL: $tool is missing (tools/install-deps.sh installs it)"
    exit 1
  fi
done

scratch=$(mktemp -d /var/tmp/zelto-wine.XXXXXX) || exit 1
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export LOCPATH=$scratch/locale LANG=ja_JP.UTF-8
unset LC_ALL LANGUAGE DISPLAY
cleanup() {
  wineserver -k 2>/dev/null
  wineserver -w 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

mkdir -p "$LOCPATH"
if ! localedef -i ja_JP -f UTF-8 "$LOCPATH/ja_JP.UTF-8"; then
  echo "FAIL: cannot compile the ja_JP.UTF-8 locale (the locales package holds its sources)"
  exit 1
fi
# One wine server for the whole table, kept until the clean-up ends it: one that ends a few
# seconds after each case's last process (its default) may be going just as the next case's
# wine looks for it, and a loaded machine widens that moment.
mkdir -p "$WINEPREFIX"
if ! wineserver -p 2>"$scratch/server.err"; then
  echo "FAIL: wineserver does not start"
  cat "$scratch/server.err"
  exit 1
fi
# The first run of Wine makes its prefix; a small job, so the table's times are its own.
if ! wine cmd /c echo ready >/dev/null 2>"$scratch/boot.err"; then
  echo "FAIL: wine does not start"
  cat "$scratch/boot.err"
  exit 1
fi

failures=0
# The language of the split (LANGUAGE): empty for the locale's, Japanese here.
case_language=
fail() {
  echo "FAIL [$1]: $2"
  failures=$((failures + 1))
}

# run_case NAME SIZE PIECE_SIZE CHANGE [SPLIT OPTIONS...]
# CHANGE: "-" none, "missing PIECE" takes that piece away, "longer" leaves a longer file of
# the restored name behind for the batch file to replace.
run_case() {
  local name=$1 size=$2 piece=$3 change=$4
  shift 4
  local work
  work=$(mktemp -d "$scratch/case.XXXXXX")
  if ! (
    cd "$work" &&
      head -c "$size" /dev/urandom >"$name" &&
      HOME=$work/.home XDG_CONFIG_HOME=$work/.home LANGUAGE=$case_language "$cli" split -y -q \
        -b "$piece" --no-zlt \
        --no-sh --no-sha256 "$@" -- "$name" >.split.log 2>&1
  ); then
    fail "$name" "split failed: $(cat "$work/.split.log")"
    return
  fi
  local batches=("$work"/*.bat)
  mv -- "$work/$name" "$work/.original"
  case $change in
    missing*) rm -- "$work/${change#missing }" ;;
    longer) head -c $((size + 5000)) /dev/zero >"$work/$name" ;;
  esac
  # The script runs under a name of its own: Wine would quote a name holding & or ^ in the
  # command line it hands cmd, which cmd then reads as part of the name. The text never
  # names its own file.
  cp -- "${batches[0]}" "$work/.run.bat"
  (cd "$work" && wine cmd /c .run.bat >.out 2>.err </dev/null)
  local status=$?
  if [[ $change == missing* ]]; then
    if [[ -e $work/$name ]]; then
      fail "$name" "a set with a piece missing still wrote the file"
    elif ! grep -q '^error) \|^Error: ' "$work/.out"; then
      fail "$name" "a set with a piece missing said nothing: $(cat "$work/.out" "$work/.err")"
    fi
  elif ((status != 0)); then
    fail "$name" "wine cmd ended with $status: $(cat "$work/.err")"
  elif ! cmp -s -- "$work/.original" "$work/$name"; then
    fail "$name" "the restored file differs: $(ls -A "$work" | tr '\n' ' ')"
  fi
  rm -rf "$work"
}

# Names: plain; Japanese, with second bytes 0x5C and 0x7C (表, ソ, 能, 倍) that a reader in
# another code page would take for \ and |; every character the batch file quotes or that cmd
# acts on outside quotes; half-width kana; a leading '-'.
run_case 'DATA.LZH' 10000 3000 -
run_case '表ソ能予倍.txt' 5000 1500 -
run_case 'a b&c^d%e%!f!(g);h,i=j+k.txt' 5000 1500 -
run_case '報告 100%(最終)&控え.dat' 5000 1500 -
run_case 'ﾊﾝｶｸ ｶﾅ～.bin' 3000 1000 -
run_case '-x.txt' 3000 1000 -
# Numbers: one piece; from 0 and from 7 without leading zeros; numbers on past 999 with them,
# where the names grow a digit; more than 999 pieces.
run_case 'one.bin' 100 300 - --first 0 --zero-pad
run_case 'seven.bin' 1000 100 - --first 7 --no-zero-pad
run_case 'past999.bin' 12 1 - --first 995 --zero-pad
run_case 'many.bin' 1001 1 - --first 0 --zero-pad
# An earlier, longer file of the restored name is replaced whole; a missing piece stops it.
run_case 'longer.bin' 3000 1000 longer
run_case '表 missing.bin' 3000 1000 'missing 表 missing.1' --first 0 --no-zero-pad
# An English split's batch file: its own lines in ASCII, the names in CP932 as ever.
case_language=en
run_case '表ソ能予倍 en.txt' 5000 1500 -
run_case 'en missing.bin' 3000 1000 'missing en missing.1' --first 0 --no-zero-pad
case_language=

if ((failures > 0)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "every batch file restored its set under Wine's cmd"
