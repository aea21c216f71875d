#!/usr/bin/env bash
# Two copies of the desktop program at once: the second one's main dialog must not open exactly
# over the first one's. Both are closed with Esc and must end with status 0.
# Usage: check_second_window.sh ON_XVFB [--window-manager] ZELTO_BINARY
set -euo pipefail
on_xvfb=$1
shift
options=()
if [[ $1 == --window-manager ]]; then
  options=(--window-manager)
  shift
fi
zelto=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/home" "$work/config" "$work/run"
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/run

# shellcheck disable=SC2016
"$on_xvfb" "${options[@]}" bash -c '
  zelto=$1
  windows() { xdotool search --onlyvisible --name "^Zelto\$" 2>/dev/null || true; }
  # Waits up to a minute for COUNT windows while PID runs: a loaded machine (the whole test
  # run at once) can take many seconds to start Qt. Says how PID ended if it did.
  wait_for() {
    local count=$1 pid=$2 status=0
    for _ in $(seq 300); do
      (($(windows | wc -l) >= count)) && return 0
      if ! kill -0 "$pid" 2>/dev/null; then
        wait "$pid" || status=$?
        echo "zelto ended with status $status before its window appeared"
        return 1
      fi
      sleep 0.2
    done
    return 1
  }
  "$zelto" first &
  first=$!
  wait_for 1 "$first" || { echo "the first window did not appear"; kill "$first" 2>/dev/null; exit 1; }
  "$zelto" second &
  second=$!
  wait_for 2 "$second" || {
    echo "the second window did not appear"
    kill "$first" "$second" 2>/dev/null
    exit 1
  }
  positions() {
    for window in $(windows); do
      xdotool getwindowgeometry "$window" 2>/dev/null |
        sed -n "s/ *Position: \([0-9,]*\).*/\1/p"
    done
  }
  # A window manager places a window in steps of its own (the frame, then the position the
  # program asked for): the two are read until they stand apart, or for a minute, as long as a
  # loaded machine may take; only then is one over the other.
  for _ in $(seq 300); do
    positions=$(positions)
    (($(sort -u <<<"$positions" | wc -l) == 2)) && break
    sleep 0.2
  done
  echo "positions: $(echo $positions)"
  failed=0
  if (($(sort -u <<<"$positions" | wc -l) != 2)); then
    echo "the second window opened exactly over the first"
    failed=1
  fi
  # Each window is given the keyboard, and the Esc sent once it has it; the limit is only a
  # safety net for a window that never takes it.
  for window in $(windows); do
    if ! timeout 60 xdotool windowfocus --sync "$window" key Escape 2>/dev/null; then
      echo "window $window did not take the keyboard for its Esc"
    fi
  done
  for pid in "$first" "$second"; do
    for _ in $(seq 300); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.2
    done
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      echo "a window did not close on Esc"
      failed=1
    fi
    status=0
    wait "$pid" || status=$?
    if ((status != 0)); then
      echo "zelto ended with status $status"
      failed=1
    fi
  done
  exit "$failed"
' check "$zelto"
