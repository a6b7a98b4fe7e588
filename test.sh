#!/usr/bin/env bash
# Installs what the build needs, then builds and runs every test twice: a normal build and an
# AddressSanitizer + UndefinedBehaviorSanitizer build. Both must pass. Then every fuzz target runs
# for a few seconds from its seeds. Then a Release build as a distribution makes it, packed as a
# .deb and checked. Last, the Windows build (MinGW-w64) and its runs under Wine, compared with the
# normal build's programs. Warnings are errors in all of them.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps.sh

echo "== every option combination configures"
scripts/check-options.sh

echo "== every include runs down the folders' layers"
scripts/check-layers.sh

echo "== normal build"
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVIK_BUILD_TESTS=ON -DTARVIK_WERROR=ON
ctest --test-dir build --no-tests=error --output-on-failure --parallel "$(nproc)"

echo "== sanitizer build (ASan + UBSan)"
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DTARVIK_WERROR=ON -DTARVIK_SANITIZE=ON -DTARVIK_BUILD_TESTS=ON -DTARVIK_BUILD_BENCH=OFF
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --no-tests=error --output-on-failure --parallel "$(nproc)"
echo "== the program itself under the sanitizers"
scripts/sanitized-session.sh build-asan

echo "== fuzz targets (clang + libFuzzer, a few seconds each)"
CC=clang-14 CXX=clang++-14 scripts/build.sh build-fuzz -DTARVIK_WERROR=ON -DTARVIK_FUZZ=ON -DTARVIK_BUILD_TESTS=OFF -DTARVIK_BUILD_BENCH=OFF
fuzz/run.sh build-fuzz 5

echo "== release build and .deb (the distribution's build flags; programs only)"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  scripts/build.sh build-release -DCMAKE_BUILD_TYPE=Release -DTARVIK_WERROR=ON -DTARVIK_BUILD_TESTS=OFF -DTARVIK_BUILD_BENCH=OFF
scripts/check-package.sh build-release

echo "== Windows build, run under Wine (Qt for Windows is built once into ~/.cache: 20-25 minutes)"
scripts/build-windows.sh build-windows
scripts/test-windows.sh build-windows build

echo "All tests passed."
