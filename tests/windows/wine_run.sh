#!/bin/sh
# Runs a Windows program under Wine in a prefix of its own, which it removes afterwards with the
# prefix's wineserver (ended by its process id); the program's status is the script's.
#   wine_run.sh PROGRAM [ARGUMENT...]
# LW_WINE_PATH: the folders of the DLLs the program needs, apart with "|".
set -eu
prefix=$(mktemp -d)
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No .NET or HTML engine to install in a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
WINEPATH=$(printf '%s' "${LW_WINE_PATH:-}" | tr '|' ';')
export WINEPATH
status=0
wine "$@" || status=$?
# Everything that runs in the prefix (its server and Wine's own Windows processes, which
# would hold the caller's output open) is ended by its process id.
. "$(dirname "$0")/wine_prefix.sh"
end_prefix "$prefix"
rm -rf "$prefix"
exit "$status"
