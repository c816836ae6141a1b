#!/bin/sh
# Installs what is missing, builds Lanternwick twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test.
#   test.sh           every test
#   test.sh --plasma  only the desktop test with KDE Plasma's shell (large: installs Plasma)
#   test.sh --windows the Windows program and its tests under Wine (the first run builds a Qt
#                     for Windows from Debian's source: about 16 minutes on two cores); plain
#                     test.sh runs them too once that Qt has been built
set -eu
cd "$(dirname "$0")/.."

if [ "${1:-}" = "--plasma" ]; then
    scripts/install-deps.sh --plasma
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLW_E2E=ON -DLW_WERROR=ON >/dev/null
    cmake --build build -j "$(nproc)"
    ulimit -c 0
    exec ctest --test-dir build --output-on-failure -L plasma
fi

if [ "${1:-}" = "--windows" ]; then
    scripts/install-deps.sh --windows
    scripts/build-windows.sh build-windows
    ulimit -c 0
    exec ctest --test-dir build-windows --output-on-failure -L windows
fi

scripts/install-deps.sh --tests

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLW_E2E=ON -DLW_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLW_SANITIZE=ON -DLW_WERROR=ON >/dev/null
cmake --build build-asan -j "$jobs"

# A crashing program under test must not leave a core file in the working folder.
ulimit -c 0

status=0
echo "== Every test, plain build"
ctest --test-dir build --output-on-failure -j "$jobs" -LE plasma || status=1
echo "== Tests without a display, sanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -L 'unit|widget|process' || status=1
# The Windows program under Wine, where the Qt for Windows has been built before (building it
# takes about 16 minutes; test.sh --windows does that).
qt_windows=${LW_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lanternwick/qt-6.4.2-mingw64}
if [ -f "$qt_windows/.complete" ]; then
    echo "== The Windows program under Wine"
    { scripts/install-deps.sh --windows && scripts/build-windows.sh build-windows >/dev/null &&
        ctest --test-dir build-windows --output-on-failure -L windows; } || status=1
else
    echo "== No Qt for Windows built yet: the Windows tests run with scripts/test.sh --windows"
fi
exit $status
