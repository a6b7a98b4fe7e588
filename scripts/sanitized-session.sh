#!/usr/bin/env bash
# sanitized-session.sh BUILD_DIR: runs tarvik-mouse itself from a sanitizer build on simulated
# mice: the first whole read of each storage kind, then a scripted session (unplug, plug in again,
# Reset, load a profile file). Any sanitizer report or a failed step fails the script.
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Folders of its own: a window of the user's (whose single-instance name lives in the temporary
# folder) or the user's settings take no part.
mkdir -m 700 "$work/runtime" "$work/tmp"
export HOME="$work" XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" XDG_CONFIG_HOME="$work/config"
export XDG_DATA_HOME="$work/data" QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
mouse="$build/app/tarvik-mouse/tarvik-mouse"
ctl="$build/app/tarvikctl/tarvikctl"

for kind in i2c flash; do
  echo "-- tarvik-mouse --simulate=$kind --quit-after-read"
  "$mouse" --simulate=$kind --quit-after-read
done

# A profile file of factory image 3, then a mouse that holds image 2.
XDG_DATA_HOME="$work/ctl" "$ctl" --simulate=i2c --sim-image="$work/mouse.bin" restore 3 >/dev/null
cp "$work/mouse.bin" "$work/profile3.bin"
XDG_DATA_HOME="$work/ctl" "$ctl" --simulate=i2c --sim-image="$work/mouse.bin" restore 2 >/dev/null

echo "-- tarvik-mouse scripted session: unplug, replug, reset, load"
"$mouse" --simulate=i2c --sim-image="$work/mouse.bin" --sim-steps=unplug,replug,reset,load="$work/profile3.bin"
cmp "$work/mouse.bin" "$work/profile3.bin"
# Reset and load each kept a backup first.
[ "$(ls "$XDG_DATA_HOME/tarvik-mouse/backups" | wc -l)" -eq 2 ] || { echo "expected two backups" >&2; exit 1; }
echo "-- the program ran clean under the sanitizers"
