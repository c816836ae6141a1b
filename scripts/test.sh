#!/bin/sh
# Installs what is missing, builds Lanternwick twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests

jobs=$(nproc)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLW_E2E=ON >/dev/null
cmake --build build -j "$jobs"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DLW_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"

# A crashing program under test must not leave a core file in the working folder.
ulimit -c 0

status=0
echo "== Every test, plain build"
ctest --test-dir build --output-on-failure -j "$jobs" || status=1
echo "== Tests without a display, sanitizer build"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j "$jobs" -L 'unit|widget|process' || status=1
exit $status
