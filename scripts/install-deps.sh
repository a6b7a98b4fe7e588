#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, when any is missing (apt-get, via sudo when
# not root). Safe to run again: it does nothing when everything is there.
# With `windows`, the packages of the Windows cross-build and its runs under Wine instead.
set -euo pipefail

packages=(
  build-essential cmake pkg-config   # toolchain
  libhidapi-dev libudev-dev          # HID service (hidraw)
  libpng-dev                         # skin pictures
  qt6-base-dev qt6-base-dev-tools    # the window, the skin generator and contact sheet
  fonts-dejavu-core                  # a font for Qt's offscreen rendering and the skin generator
  fonts-liberation fonts-wqy-microhei  # the skin's Latin and Chinese texts at the layouts' widths
  libglib2.0-dev                     # the PC pointer settings of GSettings desktops (GIO)
  gsettings-desktop-schemas libglib2.0-bin  # their schema; gsettings for checking them
  nlohmann-json3-dev                 # tarvikctl's --json
  libgtest-dev                       # tests
  python3                            # the language-table check
  clang-14 libclang-rt-14-dev        # fuzz targets (libFuzzer)
  file desktop-file-utils appstream lintian  # the .deb (CPack) and its checks
)
if [ "${1:-}" = windows ]; then
  packages=(
    cmake ninja-build dpkg-dev xz-utils zip  # Qt's source (apt-get source), its build, the .zip
    g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64  # GCC 12 for Windows
    qt6-base-dev qt6-base-dev-tools  # the host's moc, rcc and uic for the cross-built Qt
    googletest nlohmann-json3-dev    # GoogleTest's sources built for Windows; the JSON headers
    wine64 xvfb xdotool imagemagick  # running the .exe files, the window and its screenshot
  )
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
