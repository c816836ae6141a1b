#!/bin/sh
# Installs what is missing, builds Lanternwick and starts it in the desktop's tray.
set -eu
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Lanternwick needs a desktop session: no DISPLAY or WAYLAND_DISPLAY is set." >&2
    exit 1
fi
scripts/install-deps.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DLW_TESTS=OFF >/dev/null
cmake --build build-release
# The program keeps its items beside itself, in build-release/src/Lanternwick.ini.
setsid build-release/src/lanternwick "$@" >/dev/null 2>&1 < /dev/null &
echo "Lanternwick is running in the tray (process $!)."
