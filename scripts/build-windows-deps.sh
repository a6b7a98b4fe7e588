#!/usr/bin/env bash
# build-windows-deps.sh: builds what the Windows build needs and Debian does not package for
# MinGW-w64, from Debian's own sources (the versions the Linux build uses), and prints the prefix:
# Qt (Core, Gui, Widgets, Network, Test), zlib, libpng and GoogleTest. The result is kept outside the tree and
# reused; a stamp file written last marks each part complete, and a part whose stamp is present is
# never built again. TARVIK_WINDOWS_DEPS overrides the prefix, TARVIK_WINDOWS_JOBS the parallel jobs.
# Qt takes 20-25 minutes on 2 cores the first time; an interrupted build resumes where it stopped.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
qt_version=$(dpkg-query -W -f='${Version}' qt6-base-dev)  # e.g. 6.4.2+dfsg-10
upstream=${qt_version%%+*}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/tarvik-mouse
prefix=${TARVIK_WINDOWS_DEPS:-$cache/qt-$upstream-mingw}
jobs=${TARVIK_WINDOWS_JOBS:-$(nproc)}
work=$cache/windows-deps-work
qt_stamp=$prefix/tarvik-complete
png_stamp=$prefix/tarvik-png-complete
gtest_stamp=$prefix/tarvik-gtest-complete
mingw=x86_64-w64-mingw32

# Unpacks a Debian source package into $work/NAME (VERSION may be empty: bookworm's), through a
# private deb-src list: the system's apt setup stays as it is.
fetch_source() {
  local name=$1 version=$2
  [ -d "$work/$name" ] && return
  mkdir -p "$work/apt/lists/partial" "$work/apt/cache/archives/partial"
  echo "deb-src http://deb.debian.org/debian bookworm main" >"$work/apt/sources.list"
  local options=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
                 -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache="$work/apt/cache")
  [ -f "$work/apt/updated" ] || { apt-get "${options[@]}" update -qq && touch "$work/apt/updated"; }
  rm -rf "$work/download-$name" && mkdir -p "$work/download-$name"
  (cd "$work/download-$name" && apt-get "${options[@]}" source --download-only -qq "$name${version:+=$version}")
  dpkg-source -x "$work/download-$name"/*.dsc "$work/$name.partial"
  mv "$work/$name.partial" "$work/$name"
}

# Qt's files spread over the whole prefix: a new Qt starts from an empty one (so the other parts'
# stamps go too, and they are built again after it).
build_qt() {
  fetch_source qt6-base "$qt_version"
  # Qt 6.4.2's Windows platform plugin asks the dynamic OpenGL loader about a software renderer
  # even when OpenGL is off (it does not compile then): without OpenGL there is none.
  sed -i '/^static inline bool isSoftwareGl()/,/^}/ s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
    "$work/qt6-base/src/plugins/platforms/windows/qwindowswindow.cpp"
  rm -rf "$prefix"
  # Only what the program and its tests use; the tablet header is not in Debian's source.
  cmake -G Ninja -S "$work/qt6-base" -B "$work/qt-build" --log-level=WARNING \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DFEATURE_tabletevent=OFF \
    -DFEATURE_sql=OFF -DFEATURE_opengl=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF
  cmake --build "$work/qt-build" --parallel "$jobs"
  cmake --install "$work/qt-build"
  echo "$qt_version" >"$qt_stamp"
  rm -rf "$work/qt-build" "$work/qt6-base"
}

# Compiles C sources of SRCDIR into the static library $prefix/lib/libNAME.a: compile_static NAME SRCDIR FILE...
compile_static() {
  local name=$1 source=$2
  shift 2
  mkdir -p "$source/objects" "$prefix/lib"
  for file in "$@"; do
    $mingw-gcc-posix -O2 -I"$prefix/include" -c "$source/$file.c" -o "$source/objects/$file.o"
  done
  rm -f "$prefix/lib/lib$name.a"
  $mingw-ar rcs "$prefix/lib/lib$name.a" "$source/objects"/*.o
}

# Static zlib and libpng: the skin's pictures are PNG files.
build_png() {
  fetch_source zlib ""
  fetch_source libpng1.6 ""
  mkdir -p "$prefix/include"
  cp "$work/zlib"/{zlib.h,zconf.h} "$prefix/include/"
  compile_static z "$work/zlib" adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast \
    inflate inftrees trees uncompr zutil
  cp "$work/libpng1.6/scripts/pnglibconf.h.prebuilt" "$work/libpng1.6/pnglibconf.h"
  cp "$work/libpng1.6"/{png.h,pngconf.h,pnglibconf.h} "$prefix/include/"
  compile_static png "$work/libpng1.6" png pngerror pngget pngmem pngpread pngread pngrio pngrtran pngrutil \
    pngset pngtrans pngwio pngwrite pngwtran pngwutil
  echo done >"$png_stamp"
  rm -rf "$work/zlib" "$work/libpng1.6"
}

# GoogleTest from the googletest package's sources.
build_gtest() {
  cmake -G Ninja -S /usr/src/googletest -B "$work/gtest-build" --log-level=WARNING \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=ON
  cmake --build "$work/gtest-build" --parallel "$jobs"
  cmake --install "$work/gtest-build" >/dev/null
  echo done >"$gtest_stamp"
  rm -rf "$work/gtest-build"
}

# One run at a time builds into the cache; a second one waits and then finds the parts there.
mkdir -p "$cache"
exec 9>"$cache/windows-deps.lock"
flock 9
{
  # The prefix's name carries Qt's version; its stamp tells the Debian revision it was built from.
  [ -f "$qt_stamp" ] || build_qt
  [ -f "$png_stamp" ] || build_png
  [ -f "$gtest_stamp" ] || build_gtest
} >&2
echo "$prefix"
