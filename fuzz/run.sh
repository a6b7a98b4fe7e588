#!/usr/bin/env bash
# run.sh BUILD_DIR SECONDS [TARGET...]: runs every fuzz target built in BUILD_DIR (or only the
# TARGETs named) for SECONDS each, starting from its committed seeds in fuzz/corpus/<target>/ when
# there are any (left unchanged: new inputs go to a scratch folder, or to $FUZZ_KEEP/<target>/ when
# FUZZ_KEEP is set, so that a long run's corpus can be merged into the seeds afterwards with -merge=1).
# Prints the runs, new coverage and CPU time of each target. Fails on the first target that finds
# a crash (the crashing input is left in the current folder) or that ran no input at all, and when
# there is no target.
set -euo pipefail
build=$1
seconds=$2
shift 2
corpus=$(cd "$(dirname "$0")" && pwd)/corpus
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
keep=${FUZZ_KEEP:-$scratch}
if [ $# -gt 0 ]; then
  targets=("$@")
else
  targets=()
  for binary in "$build"/fuzz/fuzz_*; do [ -f "$binary" ] && [ -x "$binary" ] && targets+=("$(basename "$binary")"); done
fi
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz target in $build/fuzz" >&2; exit 2; }
for target in "${targets[@]}"; do
  [ -x "$build/fuzz/$target" ] || { echo "$target: not built in $build/fuzz" >&2; exit 2; }
  seeds=()
  [ -d "$corpus/$target" ] && seeds=("$corpus/$target")
  mkdir -p "$keep/$target"
  log=$scratch/$target.log
  start=$(date +%s)
  /usr/bin/time -f '%U %S' -o "$scratch/$target.time" \
    "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 "$keep/$target" "${seeds[@]}" \
    >"$log" 2>&1 || { tail -n 30 "$log"; echo "$target: crash found"; exit 1; }
  runs=$(grep -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || true)
  [ "${runs:-0}" -gt 0 ] || { tail -n 30 "$log"; echo "$target: ran no input"; exit 1; }
  first=$(grep 'INITED' "$log" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*$' || echo '?')
  cov=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | grep -o '[0-9]*$' || echo '?')
  cpu=$(awk '{printf "%.0f", $1 + $2}' "$scratch/$target.time")
  echo "$target: ${runs} runs in $(( $(date +%s) - start )) s (${cpu} s CPU), coverage ${first} -> ${cov}, no crash"
done
