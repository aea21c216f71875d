#!/usr/bin/env bash
# `zelto-cli split -b SIZE - NAME`: standard input split as it arrives. The set it writes must
# check with sha256sum, join with its own sh joiner and restore with zelto-cli; a stream that
# ends on a piece's end leaves no empty piece; an empty stream, --parts, standard input
# that is a folder and a NAME that is a folder's are refused with nothing written; a stream that breaks midway (a TCP
# connection reset) keeps the pieces so far, writes no list and says so.
# Usage: check_split_stdin.sh ZELTO_CLI
set -uo pipefail

cli=$(realpath -- "$1") || exit 1
for tool in python3 sha256sum cmp; do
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
# A folder of its own per case.
fresh() {
  rm -rf "$scratch/w"
  mkdir "$scratch/w"
  cd "$scratch/w" || exit 1
}

head -c 2500000 /dev/urandom >"$scratch/data"

# From a pipe: three pieces, the whole set as a file's.
fresh
cat "$scratch/data" | "$cli" split -q -b 1M - DATA.BIN >out 2>&1 || fail pipe "status $?: $(cat out)"
[[ $(ls DATA.* | tr '\n' ' ') == "DATA.0 DATA.1 DATA.2 DATA.bat DATA.sh DATA.sha256 DATA.zlt " ]] ||
  fail pipe "files: $(ls | tr '\n' ' ')"
sha256sum -c --ignore-missing --quiet DATA.sha256 || fail pipe "the pieces do not check"
grep -q '  DATA.BIN$' DATA.sha256 || fail pipe "no line for the whole file"
sh DATA.sh >/dev/null 2>&1 && cmp -s DATA.BIN "$scratch/data" || fail pipe "the sh joiner does not rebuild it"
rm -f DATA.BIN
"$cli" restore -q DATA.zlt >out 2>&1 && cmp -s DATA.BIN "$scratch/data" ||
  fail pipe "the restore does not rebuild it: $(cat out)"

# From a regular file, and ending on a piece's end: no empty piece after the last.
fresh
head -c 2097152 "$scratch/data" >exact
"$cli" split -q -b 1M --no-bat --no-sh - EXACT <exact >out 2>&1 || fail exact "status $?: $(cat out)"
[[ $(ls EXACT.* | tr '\n' ' ') == "EXACT.0 EXACT.1 EXACT.sha256 EXACT.zlt " ]] ||
  fail exact "files: $(ls | tr '\n' ' ')"
"$cli" verify EXACT.zlt >out 2>&1 || fail exact "verify: $(cat out)"

# More than 999 pieces: the warning once, the count known at the end.
fresh
head -c 1001 "$scratch/data" | "$cli" split -q -b 1 --no-sh --no-bat - MANY >out 2>&1 ||
  fail many "status $?: $(cat out)"
[[ $(grep -c 'from number 1000 on' out) == 1 ]] || fail many "the 999 warning: $(cat out)"
[[ $(sed -n 3p MANY.zlt | tr -d '\r') == 1001 ]] || fail many "count line: $(sed -n 3p MANY.zlt)"
"$cli" verify MANY.zlt >/dev/null 2>&1 || fail many "verify fails"

# Refused with nothing written.
fresh
"$cli" split -q -b 1M - EMPTY </dev/null >out 2>&1
(($? == 1)) && grep -q "^zelto-cli: an empty file cannot be split: '-'$" out || fail empty "$(cat out)"
"$cli" split -q --parts 3 - PARTS </dev/null >out 2>&1
(($? == 2)) && grep -q -- '--parts cannot split it' out || fail parts "$(cat out)"
python3 - "$cli" <<'EOF' >out 2>&1 || fail folder-input "$(cat out)"
import os, subprocess, sys
fd = os.open("/", os.O_RDONLY)
r = subprocess.run([sys.argv[1], "split", "-q", "-b", "1K", "-", "FOLDER"], stdin=fd,
                   capture_output=True, text=True)
sys.exit(0 if r.returncode == 1 and "standard input failed" in r.stderr else 1)
EOF
# A NAME that is a folder's ("backup/", ".", ".."): the set had no name, the hidden .0, .1, ...
# and .zlt (written into / for "/"), which no restore could rebuild, and the split said it
# succeeded.
mkdir sub
for name in sub/ sub/. sub/.. . .. ./; do
  "$cli" split -q -b 1M - "$name" <"$scratch/data" >out 2>&1
  (($? == 1)) && grep -q "^zelto-cli: the name given to the pieces of standard input is a folder's; .*: '$name'$" out ||
    fail "folder-name $name" "$(cat out)"
done
rmdir sub
[[ -z $(ls -A | grep -v '^out$') ]] || fail refused "left: $(ls -A | tr '\n' ' ')"

# A stream that breaks midway: 2500 bytes, then a reset.
fresh
python3 - "$cli" <<'EOF' >out 2>&1 || fail broken "$(cat out)"
import os, socket, struct, subprocess, sys, threading, time
server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(1)
def serve():
    conn, _ = server.accept()
    conn.sendall(b"x" * 2500)
    time.sleep(0.5)
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conn.close()
threading.Thread(target=serve).start()
client = socket.create_connection(server.getsockname())
r = subprocess.run([sys.argv[1], "split", "-q", "-b", "1000", "-", "BROKEN"],
                   stdin=client.fileno(), capture_output=True, text=True)
print(r.stderr)
sys.exit(0 if r.returncode == 1 and "pieces written so far stay" in r.stderr else 1)
EOF
[[ $(wc -c <BROKEN.0) == 1000 && $(wc -c <BROKEN.1) == 1000 && $(wc -c <BROKEN.2) == 500 ]] ||
  fail broken "pieces: $(ls -l BROKEN.* 2>&1)"
ls BROKEN.zlt BROKEN.bat BROKEN.sha256 BROKEN.sh >/dev/null 2>&1 && fail broken "a set file was written"

if ((failures > 0)); then
  echo "$failures case(s) failed"
  exit 1
fi
echo "ok"
