#!/bin/sh
# Runs a Windows program under Wine in a prefix of its own, which it removes afterwards with the
# prefix's wineserver (ended by its process id); the program's status is the script's.
#   wine_run.sh PROGRAM [ARGUMENT...]
# LW_WINE_PATH: the folders of the DLLs the program needs, apart with "|".
# LW_WINE_DISPLAY=1: on an X display of its own (Xvfb), for programs with windows.
# LW_WINE_DPI: the screen's dots per inch that Windows reports (LogPixels; 96 when not set).
set -eu
. "$(dirname "$0")/wine_prefix.sh"
prefix=$(mktemp -d)
xvfb=""
if [ "${LW_WINE_DISPLAY:-}" = 1 ]; then
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$prefix.display" >/dev/null 2>&1 &
    xvfb=$!
    wait_for 20 test -s "$prefix.display" || { echo "no X server" >&2; kill "$xvfb"; exit 1; }
    DISPLAY=":$(cat "$prefix.display")"
    export DISPLAY
fi
export WINEPREFIX="$prefix" WINEARCH=win64 WINEDEBUG=-all
# No .NET or HTML engine to install in a new prefix.
export WINEDLLOVERRIDES="mscoree,mshtml="
WINEPATH=$(printf '%s' "${LW_WINE_PATH:-}" | tr '|' ';')
export WINEPATH
status=0
[ "${LW_WINE_DISPLAY:-}" != 1 ] || substitute_fonts
if [ -n "${LW_WINE_DPI:-}" ]; then
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$LW_WINE_DPI" /f \
        >/dev/null 2>&1
fi
wine "$@" || status=$?
# Everything that runs in the prefix (its server and Wine's own Windows processes, which
# would hold the caller's output open) is ended by its process id.
end_prefix "$prefix"
[ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
rm -rf "$prefix" "$prefix.display"
exit "$status"
