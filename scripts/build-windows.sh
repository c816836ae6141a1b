#!/bin/sh
# Builds Lanternwick and its tests for 64-bit Windows, against the Qt for Windows that
# build-qt-windows.sh makes (which it builds first if needed):
#   build-windows.sh [BUILD-FOLDER]     default build-windows
# The program folder, laid out to run from itself, is BUILD-FOLDER/program; the release,
# BUILD-FOLDER/pack/lanternwick-3.01-win64.zip.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-windows}
qt=$(scripts/build-qt-windows.sh)
# A tool of the build machine computes the documentation's check.
cmake -S . -B build-host-tools -G Ninja -DCMAKE_BUILD_TYPE=Release -DLW_TESTS=OFF >/dev/null
cmake --build build-host-tools --target readme_check >/dev/null
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw64.cmake" -DCMAKE_PREFIX_PATH="$qt" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DLW_README_CHECK_TOOL="$PWD/build-host-tools/src/readme_check" -DLW_WERROR=ON \
    -DLW_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -rf "$build/program" "$build/pack"
cmake --install "$build" --prefix "$build/program" >/dev/null
# The release: the program folder as a ZIP.
cpack --config "$build/CPackConfig.cmake" -B "$build/pack" >/dev/null
rm -rf "$build/pack/_CPack_Packages"
echo "$build/program"
