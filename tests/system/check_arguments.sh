#!/usr/bin/env bash
# The desktop program's arguments are the input box's text, never Qt's options: started with a
# file name Qt would take as one of its own (-reverse, -style=...), or with "--" before it, the
# program runs its job on that file when Enter is pressed. So it does for a name that is no
# valid UTF-8 (a Latin-1 name from an old archive), given as it is or as a file manager's URI:
# the box cannot show such a name exactly, but the job opens the very bytes it was given. Each case starts zelto in a folder of
# its own, presses Enter until the job's file appears, then Esc, and wants status 0.
# Usage: check_arguments.sh ON_XVFB ZELTO_BINARY ZELTO_CLI_BINARY
set -euo pipefail
on_xvfb=$1
zelto=$2
zelto_cli=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home" "$work/config"
export HOME=$work/home XDG_CONFIG_HOME=$work/config

# Each case: a folder, the arguments, and the file the job must make there.
mkdir "$work/reverse" "$work/dashes" "$work/style" "$work/latin1" "$work/uri"
printf 'data' >"$work/reverse/-reverse"
printf 'data' >"$work/dashes/-reverse"
printf 'to be rebuilt' >"$work/style/-style=x"
(cd "$work/style" && "$zelto_cli" split ./-style=x >/dev/null && rm ./-style=x)
latin1=$'caf\xe9 #?'
printf 'data' >"$work/latin1/$latin1"
printf 'data' >"$work/uri/$latin1"

# shellcheck disable=SC2016
"$on_xvfb" bash -c '
  zelto=$1
  run_case() {
    local folder=$1 expected=$2
    shift 2
    (cd "$folder" && exec "$zelto" "$@") &
    local pid=$! window= top=
    for _ in $(seq 300); do
      window=$(xdotool search --onlyvisible --name "^Zelto\$" 2>/dev/null | head -n 1 || true)
      [[ -n $window ]] && break
      sleep 0.2
    done
    if [[ -z $window ]]; then
      kill "$pid" 2>/dev/null
      echo "zelto $*: no window titled Zelto appeared"
      return 1
    fi
    # The window may be mapped before it takes keys: press Enter until the job has run.
    for _ in $(seq 20); do
      [[ -e $folder/$expected ]] && break
      timeout 5 xdotool windowfocus --sync "$window" key Return 2>/dev/null || true
      sleep 0.5
    done
    if [[ ! -e $folder/$expected ]]; then
      kill "$pid" 2>/dev/null
      echo "zelto $*: Enter made no $expected; the box did not hold the name"
      return 1
    fi
    for _ in $(seq 20); do
      kill -0 "$pid" 2>/dev/null || break
      # A box over the dialog (the note on a name the batch file cannot carry) takes the key
      # first: the last window titled Zelto, the dialog once the box is gone.
      top=$(xdotool search --onlyvisible --name "^Zelto\$" 2>/dev/null | tail -n 1 || true)
      timeout 5 xdotool windowfocus --sync "${top:-$window}" key Escape 2>/dev/null || true
      sleep 0.5
    done
    if kill -0 "$pid" 2>/dev/null; then
      kill "$pid"
      echo "zelto $*: the window did not close on Esc"
      return 1
    fi
    local status=0
    wait "$pid" || status=$?
    if [[ $status -ne 0 ]]; then
      echo "zelto $*: ended with status $status"
      return 1
    fi
  }
  failed=0
  run_case "$2/reverse" -reverse.0 -reverse || failed=1
  run_case "$2/dashes" -reverse.0 -- -reverse || failed=1
  run_case "$2/style" -style=x -style=x.zlt || failed=1
  run_case "$2/latin1" "$3.0" "$3" || failed=1
  run_case "$2/uri" "$3.0" --split "file://$2/uri/caf%E9%20%23%3F" || failed=1
  exit "$failed"
' check "$zelto" "$work" "$latin1"
