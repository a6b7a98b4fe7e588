#!/usr/bin/env bash
# Installs what the build needs, builds, and starts the program on the simulated mouse.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh
BUILD_TARGET=tarvikctl scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
build/app/tarvikctl/tarvikctl --simulate=i2c info
exec build/app/tarvikctl/tarvikctl --simulate=i2c dump
