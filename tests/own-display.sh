#!/usr/bin/env bash
# Runs one desktop test on an X server of its own: tests then run side by side without sharing
# a pointer, a keymap or a screen, and none moves the pointer of a display someone works on.
# Without Xvfb the test runs on the display it was given, where DisplayLock keeps tests apart.
set -u
if ! command -v Xvfb >/dev/null || [[ " $* " == *" --gtest_list_tests "* ]]; then
  exec "$@"
fi
dir="$(mktemp -d)"
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$dir"
}
trap cleanup EXIT
trap 'exit 143' TERM INT
# The server picks a free display itself and writes its number once it takes connections, so
# two of these starting together never race for one number.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/server.log" &
server=$!
for _ in $(seq 400); do
  grep -q '^[0-9][0-9]*$' "$dir/display" 2>/dev/null && break
  if ! kill -0 "$server" 2>/dev/null; then
    echo "own-display: Xvfb ended before it took connections:" >&2
    cat "$dir/server.log" >&2
    exit 1
  fi
  sleep 0.05
done
if ! grep -q '^[0-9][0-9]*$' "$dir/display"; then
  echo "own-display: Xvfb did not take connections within 20 s" >&2
  exit 1
fi
export DISPLAY=":$(head -n 1 "$dir/display")"
"$@"
