#!/bin/sh
# record-under-xvfb.sh PROGRAM: runs PROGRAM on a private X server (Xvfb) with the German keyboard
# layout, DISPLAY and QT_QPA_PLATFORM=xcb set. Exits 77 (skipped) and says why when Xvfb, xdotool,
# setxkbmap or the layout is missing. Every step has a time limit; the server is stopped at the end.
set -u
program=$1
for tool in Xvfb xdotool setxkbmap timeout; do
  command -v "$tool" >/dev/null 2>&1 || { echo "skipped: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
server=
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
# The server picks a free display and writes its number once it accepts clients.
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 640x480x24 3>"$work/display" 2>"$work/xvfb.log" &
server=$!
tries=0
while [ ! -s "$work/display" ]; do
  tries=$((tries + 1))
  if [ "$tries" -gt 100 ] || ! kill -0 "$server" 2>/dev/null; then
    echo "skipped: Xvfb did not start"; cat "$work/xvfb.log"; exit 77
  fi
  sleep 0.1
done
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
timeout 20 setxkbmap -layout de || { echo "skipped: setxkbmap cannot set the German layout"; exit 77; }
QT_QPA_PLATFORM=xcb timeout 60 "$program"
