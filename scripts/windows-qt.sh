#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# The Qt that the Windows program links: Debian's own source of the Qt the Linux build uses,
# cross-built with mingw-w64 into the smallest static Qt the program needs (Core, Gui, Widgets
# and the windows platform plugin), installed into a cache folder outside the work tree.
#
#   scripts/windows-qt.sh          builds it when no complete one is cached; prints its folder
#   scripts/windows-qt.sh --path   only prints the folder it would have
#   scripts/windows-qt.sh --cached succeeds only when a complete one is cached
#
# The folder's name is keyed by the Debian version of qt6-base, the cross compiler's version and
# a hash of the configure options, the toolchain file and this script, so a change of any of them
# builds anew. Qt is not relocatable: the folder is fixed once it is built. A build counts as
# complete only once the marker file is written, as its very last step; a failed or interrupted
# build is removed by the next run. ORVETTO_QT_CACHE sets the cache's root.
set -eu
# The options below take the place of the arguments.
mode=${1:-}
cd "$(dirname "$0")/.."
source_dir=$(pwd)
toolchain=$source_dir/cmake/mingw-w64-x86_64.cmake
cache_root=${ORVETTO_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvetto}
marker=orvetto-qt.complete

qt_source_version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
qt_version=${qt_source_version%%+*}
compiler_version=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)

# Only what the program needs. OpenGL is turned off as an input, which takes dynamic OpenGL with
# it; the Debian repack has no wintab (tablets); in 6.4 direct2d cannot go without directwrite3.
set -- \
    -DCMAKE_BUILD_TYPE=Release \
    -DBUILD_SHARED_LIBS=OFF \
    -DQT_BUILD_EXAMPLES=OFF \
    -DQT_BUILD_TESTS=OFF \
    -DQT_BUILD_BENCHMARKS=OFF \
    -DQT_GENERATE_SBOM=OFF \
    -DFEATURE_dbus=OFF \
    -DFEATURE_network=OFF \
    -DFEATURE_sql=OFF \
    -DFEATURE_testlib=OFF \
    -DFEATURE_printsupport=OFF \
    -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF \
    -DINPUT_opengl=no \
    -DFEATURE_vulkan=OFF \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_direct2d=OFF \
    -DFEATURE_directwrite3=OFF \
    -DFEATURE_system_zlib=OFF \
    -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_png=OFF \
    -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_freetype=OFF \
    -DFEATURE_system_jpeg=OFF \
    -DFEATURE_jpeg=OFF \
    -DFEATURE_gif=OFF \
    -DFEATURE_zstd=OFF \
    -DFEATURE_sql_sqlite=OFF

options_hash=$( {
    printf '%s\n' "$@"
    cat "$toolchain" "$0"
} | sha256sum | cut -c1-12)
prefix=$cache_root/qt-$qt_version-mingw-w64-$compiler_version-$options_hash

if [ "$mode" = --path ]; then
    echo "$prefix"
    exit 0
fi
if [ "$mode" = --cached ]; then
    [ -f "$prefix/$marker" ]
    exit
fi
if [ -f "$prefix/$marker" ]; then
    echo "$prefix"
    exit 0
fi

mkdir -p "$cache_root"
exec 9>"$cache_root/qt-build.lock"
flock 9
# Another run may have built it while this one waited.
if [ -f "$prefix/$marker" ]; then
    echo "$prefix"
    exit 0
fi

jobs=${QT_BUILD_JOBS:-$(nproc)}
work=$(mktemp -d "$cache_root/qt-build.XXXXXX")
trap 'rm -rf "$work"' EXIT
trap 'exit 1' HUP INT TERM
rm -rf "$prefix"
started=$(date +%s)
{
    echo "windows-qt: building Qt $qt_version for mingw-w64 into $prefix ($jobs jobs)"
    cd "$work"
    apt-get source --only-source "qt6-base=$qt_source_version"
    qt_source=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    # The host's moc, rcc and uic of the same version build the target's code.
    cmake -S "$qt_source" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$prefix" \
        -DQT_HOST_PATH=/usr \
        -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        "$@"
    cmake --build "$work/build" --parallel "$jobs"
    cmake --install "$work/build"
    date -u +%FT%TZ >"$prefix/$marker"
    echo "windows-qt: built in $(($(date +%s) - started)) s"
} >&2
echo "$prefix"
