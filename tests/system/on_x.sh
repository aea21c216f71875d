#!/usr/bin/env bash
# Runs a command on a virtual X display of its own (1024x768), with openbox as the window
# manager when asked. Xvfb picks a free display number itself (-displayfd), so any number of
# runs can share the machine.
# Usage: on_x.sh [--window-manager] COMMAND [ARG...]
set -euo pipefail
window_manager=0
if [[ ${1-} == --window-manager ]]; then
  window_manager=1
  shift
fi
work=$(mktemp -d)
server=
manager=
cleanup() {
  [[ -n $manager ]] && kill "$manager" 2>/dev/null && wait "$manager" 2>/dev/null
  [[ -n $server ]] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/server.log" &
server=$!
number=
read -r -t 30 number <"$work/display" || true
if [[ -z $number ]]; then
  echo "Xvfb did not start:" >&2
  cat "$work/server.log" >&2
  exit 1
fi
export DISPLAY=:$number
if ((window_manager)); then
  # openbox with its defaults, no user's configuration; it is up once it owns the screen.
  HOME=$work XDG_CONFIG_HOME=$work openbox --sm-disable >"$work/manager.log" 2>&1 &
  manager=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "openbox did not start:" >&2
    cat "$work/manager.log" >&2
    exit 1
  fi
fi
status=0
"$@" || status=$?
exit "$status"
