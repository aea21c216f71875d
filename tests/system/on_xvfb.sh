#!/usr/bin/env bash
# Runs a command on a virtual X server of its own (800x600, 24 bits, unless --screen says
# otherwise), with openbox as its window manager when --window-manager is given. Xvfb picks a
# free display itself and says which (-displayfd), so servers started at the same time by other
# tests, or by anyone else on the machine, never take the same one, as the guess of xvfb-run -a
# can. The server does not reset when its last client goes (-noreset): a program started just
# then would find no display.
# Usage: on_xvfb.sh [--window-manager] [--screen WxH] COMMAND [ARG...]; the command's status is
# the script's.
set -euo pipefail
window_manager=0
screen=800x600
while (($# > 0)); do
  case $1 in
    --window-manager) window_manager=1 ;;
    --screen) screen=$2; shift ;;
    *) break ;;
  esac
  shift
done
work=$(mktemp -d)
server=
manager=
cleanup() {
  if [[ -n $manager ]]; then
    kill "$manager" 2>/dev/null || true
    wait "$manager" 2>/dev/null || true
  fi
  if [[ -n $server ]]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

: >"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/log" &
server=$!
# The number comes, with a line end, once the server takes connections. Each wait here is for
# a thing to happen; its minute is only a safety net, long enough for a loaded machine.
display=
for _ in $(seq 1200); do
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
export DISPLAY=:$display
if ((window_manager)); then
  # openbox with its defaults, no user's configuration; it is up once it owns the screen.
  HOME=$work XDG_CONFIG_HOME=$work openbox --sm-disable >"$work/manager.log" 2>&1 &
  manager=$!
  managed() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
  for _ in $(seq 1200); do
    managed && break
    sleep 0.05
  done
  if ! managed; then
    echo "openbox did not start:" >&2
    cat "$work/manager.log" >&2
    exit 1
  fi
fi
status=0
"$@" || status=$?
if [[ $status -ne 0 ]]; then
  if ! kill -0 "$server" 2>/dev/null; then
    echo "the X server on :$display ended during the run" >&2
  fi
  cat "$work/log" >&2
fi
exit "$status"
