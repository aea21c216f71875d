#!/usr/bin/env bash
# Starts the desktop program with a file name on a virtual X display, checks that its window
# comes up titled "Zelto", closes it with Esc as a user would, and checks that the program then
# ends by itself with status 0 (under the sanitizers a report at exit fails it too).
# The program gets a home and a configuration folder of its own, so no user's settings are read.
# Usage: check_window.sh ON_XVFB ZELTO_BINARY (ON_XVFB: on_xvfb.sh, which gives the X server)
set -euo pipefail
on_xvfb=$1
zelto=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home" "$work/config"
printf 'data' >"$work/REPORT.DOC"

# shellcheck disable=SC2016
HOME=$work/home XDG_CONFIG_HOME=$work/config "$on_xvfb" bash -c '
  "$1" "$2" &
  pid=$!
  window=
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name "^Zelto\$" 2>/dev/null | head -n 1 || true)
    [[ -n $window ]] && break
    sleep 0.2
  done
  if [[ -z $window ]]; then
    kill "$pid" 2>/dev/null
    echo "no window titled Zelto appeared"
    exit 1
  fi
  # The window may be mapped before it takes keys: press Esc until the program is gone.
  for _ in $(seq 20); do
    timeout 5 xdotool windowfocus --sync "$window" key Escape 2>/dev/null || true
    sleep 0.5
    kill -0 "$pid" 2>/dev/null || break
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    echo "the window did not close on Esc"
    exit 1
  fi
  status=0
  wait "$pid" || status=$?
  if [[ $status -ne 0 ]]; then
    echo "zelto ended with status $status"
    exit 1
  fi
' check "$zelto" "$work/REPORT.DOC"
