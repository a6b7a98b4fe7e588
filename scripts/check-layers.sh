#!/usr/bin/env bash
# check-layers.sh: the source folders form layers, and a file includes only from its own layer or
# below. From the ground up:
#   0 common/                                  shared vocabulary
#   1 config/ skin/ hostmouse/ tools/          pure image, skin and pointer-settings logic
#   2 device/                                  HID seam, protocol, discovery, simulated mouse
#   3 transfer/                                the image moved over the protocol, whole-image operations
#   4 buttons/ sensor/ macros/ engineer/       the subsystems' logic
#   5 window/                                  the window framework (shell logic, widgets, PageHost)
#   6 buttons/ui/ sensor/ui/ macros/ui/ engineer/ui/ device/ui/   the pages
#   7 app/                                     the two programs and the page list
# Tests, benchmarks, fuzz targets and packaging tools stand beside the house and may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

layer_of() {
  case "$1" in
    common/*) echo 0 ;;
    config/* | skin/* | hostmouse/* | tools/*) echo 1 ;;
    window/*) echo 5 ;;
    */ui/*) echo 6 ;;
    device/*) echo 2 ;;
    transfer/*) echo 3 ;;
    buttons/* | sensor/* | macros/* | engineer/*) echo 4 ;;
    app/*) echo 7 ;;
    *) echo "" ;;
  esac
}

faults=0
while IFS= read -r file; do
  own=$(layer_of "$file")
  [ -n "$own" ] || continue
  while IFS= read -r included; do
    theirs=$(layer_of "$included")
    if [ -n "$theirs" ] && [ "$theirs" -gt "$own" ]; then
      echo "layer fault: $file (layer $own) includes $included (layer $theirs)"
      faults=$((faults + 1))
    fi
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files '*.h' '*.cpp' '*.c')

if [ "$faults" -ne 0 ]; then
  echo "$faults include(s) run from a lower layer to a higher one"
  exit 1
fi
echo "layers: every include runs down or within its layer"
