#!/usr/bin/env bash
# build-windows.sh DIR: cross-builds the programs and their tests for 64-bit Windows with MinGW-w64,
# into DIR/build, and lays the programs out in DIR/tarvik-mouse-windows (tarvik-mouse.exe with the
# Qt and runtime DLLs and the platform plugin beside it, tarvikctl.exe as one static file), packed
# as DIR/tarvik-mouse-windows.zip. Qt, libpng and GoogleTest for Windows are built once into a cache
# folder (scripts/build-windows-deps.sh); the first run takes 20-25 minutes longer.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m "$1")
mkdir -p "$dir"

"$top/scripts/install-deps.sh" windows
deps=$("$top/scripts/build-windows-deps.sh")

# The build-time embedder runs on this machine: built natively, when a source is newer.
host=$dir/host-tools
embed_sources=("$top/tools/embed/embed.cpp" "$top/common/Files.cpp" "$top/common/Hex.cpp")
mkdir -p "$host"
if [ ! -x "$host/tarvik-embed" ] || [ -n "$(find "${embed_sources[@]}" "$top/common" -newer "$host/tarvik-embed" -name '*.[ch]*')" ]; then
  g++ -std=c++20 -O1 -I"$top" "${embed_sources[@]}" -o "$host/tarvik-embed"
fi

# A build folder configured against another Qt starts afresh: CMake keeps the first toolchain file.
toolchain=$(sed -n 's/^CMAKE_TOOLCHAIN_FILE:[A-Z]*=//p' "$dir/build/CMakeCache.txt" 2>/dev/null || true)
fresh=()
[ "$toolchain" = "$deps/bin/../lib/cmake/Qt6/qt.toolchain.cmake" ] || fresh=(--fresh)
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
"$deps/bin/qt-cmake" "${fresh[@]}" -G Ninja -S "$top" -B "$dir/build" --log-level=WARNING \
  -DQT_CHAINLOAD_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" -DCMAKE_PREFIX_PATH="$deps" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" -DTARVIK_WERROR=ON -DTARVIK_BUILD_BENCH=OFF -DTARVIK_BUILD_TESTS=ON \
  -DTARVIK_HOST_TOOLS="$host" "${launcher[@]}" >/dev/null
# The programs, and the tests that run under Wine (scripts/test-windows.sh reads their lists): the
# logic tests that need no POSIX-only calls and keep to their own files, and the window tests that
# pass there. Left out: text_fit_window_tests measures with Wine's fonts, wider than the skin's.
tests=(common_tests device_tests report_descriptor_tests layout_tests config_tests config_io_tests
       macros_tests macros_io_tests macros_edit_tests hostmouse_tests listener_tests patch_tests
       sensor_cpi_tests fire_command_tests engineer_tests engineer_operator_tests engineer_cli_tests
       skin_layout_tests skin_pictures_tests)
window_tests=(window_tests keypage_window_tests lighting_window_tests cpi_window_tests access_line_window_tests
              gun_page_window_tests engineer_operator_window_tests engineer_raw_window_tests
              macro_page_window_tests gun_tab_window_tests update_window_tests reliability_window_tests
              engineer_lighting_window_tests)
printf '%s\n' "${tests[@]}" >"$dir/tests.txt"
printf '%s\n' "${window_tests[@]}" >"$dir/window-tests.txt"
targets=(tarvik-mouse tarvikctl "${tests[@]}" "${window_tests[@]}")
cmake --build "$dir/build" --parallel "${TARVIK_WINDOWS_JOBS:-$(nproc)}" --target "${targets[@]}"

# What windeployqt would lay out: the programs, Qt's DLLs, the platform and style plugins and the
# compiler's runtime DLLs.
out=$dir/tarvik-mouse-windows
rm -rf "$out" && mkdir -p "$out/platforms" "$out/styles"
cp "$dir/build/app/tarvik-mouse/tarvik-mouse.exe" "$dir/build/app/tarvikctl/tarvikctl.exe" "$out/"
cp "$deps"/bin/Qt6{Core,Gui,Widgets,Network}.dll "$out/"
cp "$deps/plugins/platforms/qwindows.dll" "$out/platforms/"
cp "$deps"/plugins/styles/*.dll "$out/styles/"
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  cp "$(x86_64-w64-mingw32-g++-posix -print-file-name=$dll)" "$out/"
done
x86_64-w64-mingw32-strip "$out"/*.exe
rm -f "$dir/tarvik-mouse-windows.zip"
(cd "$dir" && zip -qr tarvik-mouse-windows.zip tarvik-mouse-windows)
echo "Windows build: $out and $dir/tarvik-mouse-windows.zip"
