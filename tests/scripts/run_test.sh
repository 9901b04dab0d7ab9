#!/usr/bin/env bash
# scripts/run without a display plays the tour; on the smallest screen every step must pass and
# the script must end with status 0.
set -uo pipefail
run="$1"
state="$(mktemp -d)"
trap 'rm -rf "$state"' EXIT
env -u DISPLAY -u WAYLAND_DISPLAY XDG_STATE_HOME="$state" "$run" --screen 320x568 >"$state/out" 2>&1
status=$?
transcript="$(ls -d "$state"/pelorin-worker/run-*/tour 2>/dev/null | head -1)/transcript.txt"
fail=0
if [ "$status" -ne 0 ]; then
  echo "scripts/run --screen 320x568 ended with status $status"
  fail=1
fi
if [ ! -f "$transcript" ]; then
  echo "no transcript was written"
  fail=1
elif grep -q "NOT AS EXPECTED" "$transcript" || [ "$(grep -c ' ok ' "$transcript")" -lt 23 ]; then
  echo "not every step of the tour was as expected:"
  cut -c1-200 "$transcript"
  fail=1
fi
[ "$fail" -eq 0 ] || tail -40 "$state/out"
exit "$fail"
