#!/usr/bin/env bash
# test-windows.sh DIR LINUX_BUILD: runs what scripts/build-windows.sh DIR built under Wine, on a
# private Xvfb display and a Wine prefix in DIR: the logic and window tests, then tarvikctl.exe and
# tarvik-mouse.exe on the simulated mouse, whose reports must equal the Linux build's (LINUX_BUILD's
# programs) for the same commands, the pointer settings in Wine's registry, and a screenshot of the
# window (DIR/window.png). Every Wine call has a time limit; Wine is shut down at the end.
set -euo pipefail
dir=$(realpath "$1")
linux=$(realpath "$2")
out=$dir/tarvik-mouse-windows
deps=$("$(dirname "$0")/build-windows-deps.sh")
work=$dir/test-run
rm -rf "$work" && mkdir -p "$work/home" "$work/tmp"

# The Linux programs run with folders of their own: no user's settings, and no window of another
# run answering the single-instance socket in the shared temporary folder.
linux_env=(env HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
           TMPDIR="$work/tmp" QT_QPA_PLATFORM=offscreen)

export WINEPREFIX=$dir/wineprefix WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko installer at the prefix's first start, no menu entries in the user's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# A Linux path as Wine's programs see it: drive Z: is the root folder.
windows_path() { local path=${1//\//\\}; echo "Z:$path"; }
# The programs find Qt's and the compiler's DLLs in the laid-out folder, the tests Qt Test's in Qt's
# own, and the plugins (the offscreen platform too) in Qt's.
export WINEPATH="$(windows_path "$out");$(windows_path "$deps/bin")"
export QT_PLUGIN_PATH="$(windows_path "$deps/plugins")"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
fail() { echo "Windows stage: $*" >&2; exit 1; }

# A free X display of its own.
display=90
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -noreset -nolisten tcp </dev/null >/dev/null 2>&1 &
xvfb=$!
export DISPLAY=":$display"
# Wine is shut down whatever happened: a program left running would hold the run's pipes open.
finish() {
  timeout 30 "$wineserver" -k </dev/null >/dev/null 2>&1 || true
  timeout 30 "$wineserver" -w </dev/null >/dev/null 2>&1 || true
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
}
trap finish EXIT
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
kill -0 "$xvfb" 2>/dev/null && [ -e "/tmp/.X11-unix/X$display" ] || fail "Xvfb did not start on :$display"

# run SECONDS PROGRAM ARGS...: a Windows program under Wine, stopped after SECONDS.
run() {
  local limit=$1
  shift
  timeout -k 10 "$limit" "$wine" "$@"
}

echo "-- Wine prefix"
timeout 30 "$wineserver" -k </dev/null >/dev/null 2>&1 || true # one left by an earlier run in DIR
run 300 wineboot --init </dev/null >/dev/null 2>&1 || fail "wineboot did not finish"
timeout 60 "$wineserver" -w </dev/null >/dev/null 2>&1 || true
# Then the server runs for the whole stage, started apart from the pipes of the checks below.
"$wineserver" -p </dev/null >/dev/null 2>&1 || fail "wineserver did not start"

# Each test program and each session below starts without the program's data of an earlier one.
clear_data() { rm -rf "$WINEPREFIX"/drive_c/users/*/AppData/Roaming/tarvik-mouse; }

echo "-- logic tests"
while read -r test; do
  exe=$(find "$dir/build/tests" -name "$test.exe" | head -n 1)
  [ -n "$exe" ] || fail "$test.exe was not built"
  clear_data
  run 300 "$exe" --gtest_brief=1 </dev/null >"$work/$test.log" 2>&1 ||
    { cat "$work/$test.log"; fail "$test failed"; }
  echo "$test: $(tail -n 1 "$work/$test.log")"
done <"$dir/tests.txt"
clear_data

echo "-- window tests"
# The window test programs find Qt as the program does: in a copy of its folder, with Qt Test and the
# offscreen platform added (Qt's own plugin folder named in QT_PLUGIN_PATH is not enough for them).
# A Qt that cannot start shows a message box that waits for OK: a first start with no test has a
# short time limit, so that this fails fast.
layout=$work/window-tests
cp -r "$out" "$layout"
cp "$deps/bin/Qt6Test.dll" "$layout/"
cp "$deps/plugins/platforms/qoffscreen.dll" "$layout/platforms/"
while read -r test; do
  exe=$(find "$dir/build/tests" -name "$test.exe" | head -n 1)
  [ -n "$exe" ] || fail "$test.exe was not built"
  cp "$exe" "$layout/"
done <"$dir/window-tests.txt"
window_test() { (unset QT_PLUGIN_PATH; QT_QPA_PLATFORM=offscreen run "$@" </dev/null); }
first=$(head -n 1 "$dir/window-tests.txt")
window_test 30 "$layout/$first.exe" --gtest_list_tests >"$work/window-start.log" 2>&1 ||
  fail "$first.exe did not start within 30 s: Qt found no platform plugin (platforms/qoffscreen.dll beside it?)"
while read -r test; do
  clear_data
  window_test 300 "$layout/$test.exe" --gtest_brief=1 >"$work/$test.log" 2>&1 ||
    { cat "$work/$test.log"; fail "$test failed (or did not end within 300 s)"; }
  echo "$test: $(tail -n 1 "$work/$test.log")"
done <"$dir/window-tests.txt"
clear_data

# Runs one tarvikctl command on both builds with the trace and a simulated image of their own and
# compares the reports and the kept image: same CMD...
same() {
  local name=$1
  shift
  rm -f "$work/$name".{linux,windows}.{trace,bin}
  "${linux_env[@]}" TARVIK_TRACE="$work/$name.linux.trace" \
    timeout 60 "$linux/app/tarvikctl/tarvikctl" --simulate=i2c --sim-image="$work/$name.linux.bin" "$@" \
    >"$work/$name.linux.out" || fail "the Linux tarvikctl $* failed"
  TARVIK_TRACE="$(windows_path "$work/$name.windows.trace")" \
    run 120 "$out/tarvikctl.exe" --simulate=i2c --sim-image="$(windows_path "$work/$name.windows.bin")" "$@" \
    >"$work/$name.windows.out" || fail "tarvikctl.exe $* failed"
  cmp "$work/$name.linux.trace" "$work/$name.windows.trace" || fail "tarvikctl.exe $* sent other reports"
  cmp "$work/$name.linux.bin" "$work/$name.windows.bin" || fail "tarvikctl.exe $* kept another image"
  tr -d '\r' <"$work/$name.windows.out" | cmp - "$work/$name.linux.out" || fail "tarvikctl.exe $* printed otherwise"
  echo "tarvikctl.exe $*: $(wc -l <"$work/$name.windows.trace") reports as on Linux"
}
echo "-- tarvikctl.exe on the simulated mouse"
same cpi cpi set 3 1600
same info info

echo "-- tarvikctl.exe pointer settings in Wine's registry"
run 60 "$out/tarvikctl.exe" pointer set wheel 7 >/dev/null || fail "pointer set failed"
run 60 reg query 'HKCU\Control Panel\Desktop' /v WheelScrollLines >"$work/registry.out" || fail "reg query failed"
tr -d '\r' <"$work/registry.out" | grep -q 'REG_SZ *7$' ||
  { cat "$work/registry.out"; fail "WheelScrollLines is not 7 in the registry"; }
run 60 "$out/tarvikctl.exe" pointer show >"$work/pointer.out" || fail "pointer show failed"
tr -d '\r' <"$work/pointer.out" | grep -q 'heel.*7' ||
  { cat "$work/pointer.out"; fail "pointer show does not show 7 wheel lines"; }

echo "-- tarvikctl.exe info without a mouse"
status=0
run 60 "$out/tarvikctl.exe" info >"$work/nomouse.out" 2>"$work/nomouse.err" || status=$?
[ "$status" -eq 1 ] || fail "info without a mouse ended with $status, not 1"
tr -d '\r' <"$work/nomouse.err" | grep -q '^No mouse found' || { cat "$work/nomouse.err"; fail "no message"; }

echo "-- tarvik-mouse.exe: the first read"
"${linux_env[@]}" TARVIK_TRACE="$work/window.linux.trace" \
  timeout 60 "$linux/app/tarvik-mouse/tarvik-mouse" --simulate=i2c --quit-after-read ||
  fail "the Linux tarvik-mouse --quit-after-read failed"
TARVIK_TRACE="$(windows_path "$work/window.windows.trace")" \
  run 120 "$out/tarvik-mouse.exe" --simulate=i2c --quit-after-read || fail "tarvik-mouse.exe --quit-after-read failed"
cmp "$work/window.linux.trace" "$work/window.windows.trace" || fail "the window's first read differs"
echo "tarvik-mouse.exe: $(wc -l <"$work/window.windows.trace") reports as on Linux"

echo "-- tarvik-mouse.exe: the window on the screen"
timeout -k 10 120 "$wine" "$out/tarvik-mouse.exe" --simulate=i2c </dev/null >"$work/window.out" 2>&1 &
window=$!
timeout 60 xdotool search --sync --onlyvisible --name "Tarvik" >/dev/null || fail "the window did not appear"
sleep 3
import -window root "$dir/window.png"
kill "$window" 2>/dev/null || true
wait "$window" 2>/dev/null || true
colours=$(convert "$dir/window.png" -format '%k' info:)
[ "$colours" -gt 50 ] || fail "the screenshot shows $colours colours: no window drawn"
echo "window: $dir/window.png ($colours colours)"
echo "Windows stage passed."
