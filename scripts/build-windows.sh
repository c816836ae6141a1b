#!/bin/sh
# Builds Lanternwick and its tests for 64-bit Windows, against the Qt for Windows that
# build-qt-windows.sh makes (which it builds first if needed):
#   build-windows.sh [BUILD-FOLDER]     default build-windows
# The program folder, laid out to run from itself, is BUILD-FOLDER/program; the release,
# BUILD-FOLDER/pack/lanternwick-3.01-win64.zip and the installer beside it,
# BUILD-FOLDER/pack/lanternwick-3.01-win64.msi.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-windows}
qt=$(scripts/build-qt-windows.sh)
# Tools of the build machine compute the documentation's check and make the icon file.
cmake -S . -B build-host-tools -G Ninja -DCMAKE_BUILD_TYPE=Release -DLW_TESTS=OFF >/dev/null
cmake --build build-host-tools --target readme_check make_ico >/dev/null
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw64.cmake" -DCMAKE_PREFIX_PATH="$qt" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DLW_README_CHECK_TOOL="$PWD/build-host-tools/src/readme_check" \
    -DLW_MAKE_ICO_TOOL="$PWD/build-host-tools/src/make_ico" -DLW_WERROR=ON \
    -DLW_TESTS=ON >/dev/null
cmake --build "$build" -j "$(nproc)"
rm -rf "$build/program" "$build/pack"
cmake --install "$build" --prefix "$build/program" >/dev/null
# The release: the program folder as a ZIP, and as a per-user installer (wixl, from Debian's
# msitools: an MSI is what Windows' own tools install, upgrade and remove, silently too).
cpack --config "$build/CPackConfig.cmake" -B "$build/pack" >/dev/null
rm -rf "$build/pack/_CPack_Packages"
version=$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")
shown=$(sed -n 's/^set(CPACK_PACKAGE_FILE_NAME "lanternwick-\(.*\)-win64")$/\1/p' "$build/CPackConfig.cmake")
root=$PWD
(
    cd "$build"
    find program -type f | sort |
        wixl-heat -p program/ --component-group ProgramFiles --var var.SourceDir \
            --directory-ref INSTALLDIR --win64 >installer-files.wxs
    wixl -a x64 -D SourceDir=program -D Version="$version.0" \
        -D DisplayVersion="$shown" -D Win64=yes -o "pack/lanternwick-$shown-win64.msi" \
        "$root/installer/lanternwick.wxs" installer-files.wxs
)
echo "$build/program"
