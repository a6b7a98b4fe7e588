#!/usr/bin/env bash
# check-options.sh: configures the project (without building) with every combination of the
# options that add or drop targets, so that none of them leaves a target without what it links.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for tests in ON OFF; do
  for bench in ON OFF; do
    echo "configure: TARVIK_BUILD_TESTS=$tests TARVIK_BUILD_BENCH=$bench"
    cmake -S "$top" -B "$scratch/$tests-$bench" -DTARVIK_BUILD_TESTS=$tests -DTARVIK_BUILD_BENCH=$bench >/dev/null
  done
done
