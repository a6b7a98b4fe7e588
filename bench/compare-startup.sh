#!/usr/bin/env bash
# compare-startup.sh [BUILD_DIR] [ROUNDS]: tarvik-mouse on a simulated mouse side by side with the
# mouse tools ckb-next, Piper and Solaar, under a private Xvfb: for each, the time from its start to
# its first window mapped and its peak resident memory, in one run of ROUNDS (default 15) rounds that
# take the programs in turns (each round starts with another of them), after one round not counted.
# Prints per program the median and the range, and each other program's median time against
# tarvik-mouse's:
#
#   <program> map_ms median=… min=… max=…  peak_rss_mb median=… min=… max=…  rounds=…
#   <program> map_ms_vs_tarvik-mouse=…
#
# A program that is not installed is left out. DISPLAY_NUMBER (default 84) picks the display.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
rounds=${2:-15}
display=:${DISPLAY_NUMBER:-84}
tarvik=$build/app/tarvik-mouse/tarvik-mouse
[ -x "$tarvik" ] || { echo "no $tarvik: build the project first" >&2; exit 2; }
for tool in Xvfb cc; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 2; }
done

work=$(mktemp -d /tmp/tarvik-compare-XXXXXX)
xvfb=
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -o "$work/map-timer" "$here/map-timer.c" -lX11

# Private folders: no settings, caches or single-instance sockets of the user's own.
mkdir -p "$work/home" "$work/runtime" "$work/tmp"
chmod 700 "$work/runtime"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_DATA_HOME=$work/home/.local/share
export XDG_CACHE_HOME=$work/home/.cache XDG_RUNTIME_DIR=$work/runtime TMPDIR=$work/tmp
export DISPLAY=$display
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# ckb-next refuses to start as root: as root, every program runs as the user nobody, alike.
as=()
if [ "$(id -u)" -eq 0 ]; then
    as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    chmod 755 "$work"
    chown -R 65534:65534 "$work/home" "$work/runtime" "$work/tmp"
fi

Xvfb "$display" -noreset -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
    [ -e "/tmp/.X11-unix/X${display#:}" ] && break
    sleep 0.05
done

names=(tarvik-mouse)
commands=("$tarvik --simulate=i2c")
for peer in ckb-next piper solaar; do
    if command -v "$peer" >/dev/null; then
        names+=("$peer")
        commands+=("$peer")
    else
        echo "$peer is not installed: left out" >&2
    fi
done
count=${#names[@]}

measure() { # measure INDEX: one start, its line appended to that program's results
    local line
    # shellcheck disable=SC2086 # the command is words
    if line=$("$work/map-timer" "${as[@]}" ${commands[$1]} 2>>"$work/errors.log"); then
        echo "$line" >>"$work/result.$1"
    else
        echo "${names[$1]}: no window mapped" >&2
    fi
}

for i in $(seq 0 $((count - 1))); do # one round not counted: disk caches, font caches, first-run files
    measure "$i"
    rm -f "$work/result.$i"
done
for round in $(seq 0 $((rounds - 1))); do
    for k in $(seq 0 $((count - 1))); do
        measure $(((round + k) % count))
    done
done

# median, min and max of field $2 (map_ms or peak_rss_mb) in file $1
stats() {
    sed -n "s/.*$2=\([0-9.]*\).*/\1/p" "$1" | sort -g |
        awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
                               printf "median=%.1f min=%.1f max=%.1f", m, v[1], v[NR]}'
}

ours=
for i in $(seq 0 $((count - 1))); do
    file=$work/result.$i
    [ -s "$file" ] || { echo "${names[$i]}: no start measured" >&2; continue; }
    echo "${names[$i]} map_ms $(stats "$file" map_ms)  peak_rss_mb $(stats "$file" peak_rss_mb)  rounds=$(wc -l <"$file")"
    median=$(stats "$file" map_ms | sed 's/median=\([0-9.]*\).*/\1/')
    if [ "$i" -eq 0 ]; then
        ours=$median
    elif [ -n "$ours" ]; then
        awk -v a="$median" -v b="$ours" -v n="${names[$i]}" 'BEGIN {printf "%s map_ms_vs_tarvik-mouse=%.2f\n", n, a / b}'
    fi
done
