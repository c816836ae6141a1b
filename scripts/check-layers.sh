#!/bin/sh
# Checks the layering of every source file under src/:
#   main.cpp -> startup/ -> options/ items/ -> database/ notify/ browse/ about/
#            -> platform/ forms/ -> tray/ -> core/
# (the icon lookup's own program and the build's tools sit on top, beside main.cpp).
# Every include between the folders must run downwards, every file must belong to a layer,
# and a test for the operating system (#if on Q_OS_*, _WIN32, __linux__, __GLIBC__ ...) may
# only stand in the per-system folders platform/posix/ and platform/win/.
# Prints each breach and exits 1 if there is one.
set -eu
cd "$(dirname "$0")/../src"

rank() {
    case "$1" in
    main.cpp | icons_main.cpp | tools) echo 7 ;;
    startup) echo 6 ;;
    options | items) echo 5 ;;
    database | notify | browse | about) echo 4 ;;
    platform | forms) echo 3 ;;
    tray) echo 2 ;;
    core) echo 1 ;;
    *) echo 0 ;;
    esac
}

status=0
for file in $(find . -name '*.cpp' -o -name '*.h' -o -name '*.c' | sed 's|^\./||' | sort); do
    from=${file%%/*}
    if [ "$(rank "$from")" -eq 0 ]; then
        echo "$file is in no layer"
        status=1
        continue
    fi
    for included in $(sed -n 's|^#include "\([a-z]*\)/.*"|\1|p' "$file"); do
        [ "$included" = "$from" ] && continue
        if [ "$(rank "$included")" -ge "$(rank "$from")" ]; then
            echo "$file includes from $included/, which is not below $from/"
            status=1
        fi
    done
    case "$file" in
    platform/posix/* | platform/win/*) ;;
    *)
        if grep -n -E '^[[:space:]]*#[[:space:]]*(if|ifdef|ifndef|elif).*(Q_OS_|_WIN32|_WIN64|__linux|__unix|__APPLE__|__GLIBC__|_MSC_VER|__MINGW)' "$file"; then
            echo "$file tests the operating system outside platform/posix/ and platform/win/"
            status=1
        fi
        ;;
    esac
done
exit $status
