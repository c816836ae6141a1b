#!/bin/sh
# Checks that every include between the source folders runs downwards:
#   main.cpp -> startup/ -> options/ -> database/ notify/ browse/ about/ -> platform/ windows/ -> core/
# Prints each include that runs the other way and exits 1 if there is one.
set -eu
cd "$(dirname "$0")/../src"

rank() {
    case "$1" in
    startup) echo 5 ;;
    options) echo 4 ;;
    database | notify | browse | about) echo 3 ;;
    platform | windows) echo 2 ;;
    core) echo 1 ;;
    *) echo 0 ;;
    esac
}

status=0
for file in $(find core platform windows database notify browse about options startup \
    -name '*.cpp' -o -name '*.h' | sort); do
    from=${file%%/*}
    for included in $(sed -n 's|^#include "\([a-z]*\)/.*"|\1|p' "$file"); do
        [ "$included" = "$from" ] && continue
        if [ "$(rank "$included")" -ge "$(rank "$from")" ]; then
            echo "$file includes from $included/, which is not below $from/"
            status=1
        fi
    done
done
exit $status
