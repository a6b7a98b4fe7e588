#!/usr/bin/env bash
# build.sh DIR [CMAKE ARGS...]: configure (once) and build the project in DIR.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
shift
cmake -S "$top" -B "$dir" "$@" >/dev/null
cmake --build "$dir" --parallel "$(nproc)"
