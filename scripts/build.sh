#!/usr/bin/env bash
# build.sh DIR [CMAKE ARGS...]: configure and build the project in DIR.
# With BUILD_TARGET set, only that target (and what it needs) is built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake -S "$top" -B "$dir" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
