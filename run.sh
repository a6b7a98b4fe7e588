#!/usr/bin/env bash
# Installs what the build needs, builds, and starts the program on the simulated mouse (F9 opens
# the simulator panel). Without a display it shows the simulated mouse's configuration instead.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  BUILD_TARGET=tarvik-mouse scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
  exec build/app/tarvik-mouse/tarvik-mouse --simulate=i2c
fi
echo "No display found (DISPLAY and WAYLAND_DISPLAY are unset): showing the simulated mouse in text."
BUILD_TARGET=tarvikctl scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec build/app/tarvikctl/tarvikctl --simulate=i2c dump
