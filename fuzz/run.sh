#!/usr/bin/env bash
# run.sh BUILD_DIR SECONDS: runs every fuzz target of BUILD_DIR for SECONDS each, starting from its
# committed seeds in fuzz/corpus/<target>/ (left unchanged: new inputs go to a scratch folder).
# Fails on the first target that finds a crash; the crashing input is left in the current folder.
set -euo pipefail
build=$1
seconds=$2
corpus=$(cd "$(dirname "$0")" && pwd)/corpus
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for seeds in "$corpus"/*/; do
  target=$(basename "$seeds")
  mkdir -p "$scratch/$target"
  "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 "$scratch/$target" "$seeds" \
    >"$scratch/$target.log" 2>&1 || { tail -n 30 "$scratch/$target.log"; echo "$target: crash found"; exit 1; }
  runs=$(grep -o 'number_of_executed_units: [0-9]*' "$scratch/$target.log" | grep -o '[0-9]*$')
  echo "$target: ${runs} runs in ${seconds} s, no crash"
done
