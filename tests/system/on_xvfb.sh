#!/usr/bin/env bash
# Runs a command on a virtual X server of its own (800x600, 24 bits). Xvfb picks a free display
# itself and says which (-displayfd), so servers started at the same time by other tests, or by
# anyone else on the machine, never take the same one, as the guess of xvfb-run -a can.
# Usage: on_xvfb.sh COMMAND [ARG...]; the command's status is the script's.
set -euo pipefail
work=$(mktemp -d)
server=
cleanup() {
  if [[ -n $server ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

: >"$work/display"
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp 3>"$work/display" 2>"$work/log" &
server=$!
# The number comes, with a line end, once the server takes connections.
display=
for _ in $(seq 600); do
  # read succeeds only on a whole line.
  IFS= read -r display <"$work/display" && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "Xvfb did not start:" >&2
    cat "$work/log" >&2
    exit 1
  fi
  sleep 0.05
done
if [[ ! $display =~ ^[0-9]+$ ]]; then
  echo "Xvfb named no display" >&2
  cat "$work/log" >&2
  exit 1
fi
status=0
DISPLAY=:$display "$@" || status=$?
exit "$status"
