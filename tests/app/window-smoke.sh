#!/bin/sh
# Starts the windowed game on the display it is given (xvfb-run provides one), lets it play for a
# few seconds and closes it as a desktop closes it (SIGTERM arrives as the window's quit event):
# the game must still be running then, have opened its window, and exit with status 0.
# Usage: window-smoke.sh PATH/TO/holdline
set -u
holdline="$1"
dir=$(mktemp -d) || exit 1
trap 'rm -rf "$dir"' EXIT
SDL_AUDIODRIVER=dummy "$holdline" --profile "$dir/profile" 2>"$dir/log" &
pid=$!
sleep 3
if ! kill -0 "$pid" 2>/dev/null; then
  wait "$pid"
  echo "holdline ended on its own with status $?:"
  cat "$dir/log"
  exit 1
fi
kill -TERM "$pid"
wait "$pid"
status=$?
cat "$dir/log"
if ! grep -q '^\[sdl\] window ' "$dir/log"; then
  echo "no window was opened"
  exit 1
fi
echo "holdline exited with status $status"
exit "$status"
