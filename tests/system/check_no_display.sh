#!/usr/bin/env bash
# The desktop program started where no window system can be reached: it says so and ends
# with status 1, never by Qt's abort() (status 134, a core and a crash report), also with its
# standard descriptors closed.
# Usage: check_no_display.sh ZELTO_BINARY
set -euo pipefail
zelto=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home" "$work/config"
export HOME=$work/home XDG_CONFIG_HOME=$work/config LANGUAGE=en
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
ulimit -c 0
cd "$work"

failed=0
# run_case WHAT ENV... : the program with that environment, no window system to reach.
run_case() {
  local what=$1
  shift
  local status=0
  env -u DISPLAY "$@" timeout 60 "$zelto" </dev/null >"$work/out" 2>"$work/err" || status=$?
  if [[ $status -ne 1 ]]; then
    echo "$what: status $status, not 1"
    failed=1
  fi
  if ! grep -q '^zelto: cannot open the display' "$work/err"; then
    echo "$what: no line says the display cannot be opened:"
    cat "$work/err"
    failed=1
  fi
}
run_case "no DISPLAY"
run_case "a display no server has" DISPLAY=:64999
run_case "an unknown platform" QT_QPA_PLATFORM=no-such-platform
run_case "a file as the display" DISPLAY="$work/home:0"

# Closed descriptors: the same status, nothing left in the folder.
status=0
env -u DISPLAY timeout 60 "$zelto" <&- >&- 2>&- || status=$?
if [[ $status -ne 1 ]]; then
  echo "closed descriptors: status $status, not 1"
  failed=1
fi
if [[ -n $(find "$work/home" "$work/config" -mindepth 1) ]]; then
  echo "the program left files behind:" $(find "$work/home" "$work/config" -mindepth 1)
  failed=1
fi
exit "$failed"
