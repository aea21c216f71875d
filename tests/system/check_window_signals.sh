#!/usr/bin/env bash
# The desktop program ended by a signal during a restore: with the restore held at a question,
# its unfinished file already made, each signal of a table must leave the folder as it was (the
# file has no name while it is built, or its hidden name is removed) and then end the program
# as the signal says; the file the restore would replace stays as it was.
# Usage: check_window_signals.sh ON_XVFB ZELTO_BINARY ZELTO_CLI_BINARY
set -euo pipefail
on_xvfb=$1
zelto=$2
cli=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home" "$work/config" "$work/out"
export HOME=$work/home XDG_CONFIG_HOME=$work/config
ulimit -c 0  # SIGQUIT's core is of no use here
# Many pieces: a few key presses too many only answer more questions, never finish the restore.
head -c 300000 /dev/urandom >"$work/REPORT.DOC"
"$cli" split -q -b 1K -d "$work/out" "$work/REPORT.DOC"
printf 'the old one' >"$work/out/REPORT.DOC"
# Every question asked, so the restore waits at one with its unfinished file made.
"$cli" settings set Paste.Message=1

# shellcheck disable=SC2016
"$on_xvfb" bash -c '
  set -u
  zelto=$1
  out=$2
  failed=0
  # run_case JOB_CONTROL EXPECTED SIGNAL...: starts the program, holds the restore, sends the
  # signals in turn and checks that it ended by EXPECTED, leaving the folder as it was. Without
  # job control sh starts a background program with SIGINT and SIGQUIT ignored, and an ignored
  # signal must stay ignored.
  run_case() {
    local job_control=$1 expected=$2
    shift 2
    local what="$* (job control $job_control)"
    local before
    before=$(ls -A "$out")
    [[ $job_control == on ]] && set -m
    "$zelto" "$out/REPORT.zlt" &
    local pid=$!
    set +m
    local window=
    for _ in $(seq 300); do
      window=$(xdotool search --onlyvisible --name "^Zelto\$" 2>/dev/null | head -n 1 || true)
      [[ -n $window ]] && break
      sleep 0.2
    done
    if [[ -z $window ]]; then
      kill -KILL "$pid"
      echo "$what: no window titled Zelto appeared"
      exit 1
    fi
    # Enter starts the restore, then answers Yes to its first question; the file being built
    # is made after that, open in the program, nameless or under a hidden name. The window may
    # be mapped before it takes keys: press until it is.
    local held= fd target
    for tick in $(seq 300); do
      for fd in /proc/"$pid"/fd/*; do
        target=$(readlink "$fd" 2>/dev/null) || continue
        case $target in
          "$out"/*" (deleted)" | "$out"/.zelto-*.part) held=$target ;;
        esac
      done
      [[ -n $held ]] && break
      if ((tick % 5 == 1)); then
        timeout 5 xdotool key Return 2>/dev/null || true
      fi
      sleep 0.1
    done
    if [[ -z $held ]]; then
      kill -KILL "$pid"
      echo "$what: the restore never made its unfinished file"
      exit 1
    fi
    for signal in "$@"; do
      kill -"$signal" "$pid"
    done
    local status=0
    wait "$pid" || status=$?
    expected=$((128 + $(kill -l "$expected")))
    if [[ $status -ne $expected ]]; then
      echo "$what: zelto ended with status $status, not $expected"
      failed=1
    fi
    if [[ $(ls -A "$out") != "$before" ]]; then
      echo "$what: the unfinished file was left behind:" $(ls -A "$out" | grep -v "^REPORT")
      find "$out" -name ".zelto-*.part" -delete
      failed=1
    fi
    if [[ $(cat "$out/REPORT.DOC") != "the old one" ]]; then
      echo "$what: the file the restore would replace has changed"
      failed=1
    fi
  }
  for signal in TERM HUP INT QUIT USR1 USR2 ALRM VTALRM PROF XCPU PIPE; do
    run_case on "$signal" "$signal"
  done
  run_case off TERM INT TERM
  exit "$failed"
' check "$zelto" "$work/out"
