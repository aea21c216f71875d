#!/usr/bin/env bash
# Starts the desktop program with a file name on a virtual X display and checks that its window
# comes up titled "Zelto". Usage: check_window.sh ZELTO_BINARY
set -euo pipefail
zelto=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'data' >"$work/REPORT.DOC"

# shellcheck disable=SC2016
xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  "$1" "$2" &
  pid=$!
  for _ in $(seq 50); do
    if xwininfo -root -tree 2>/dev/null | grep -q "\"Zelto\""; then
      kill "$pid"
      exit 0
    fi
    sleep 0.2
  done
  kill "$pid" 2>/dev/null
  echo "no window titled Zelto appeared"
  exit 1
' check "$zelto" "$work/REPORT.DOC"
