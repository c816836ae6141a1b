#!/bin/sh
# Removes what install.sh put in place for the current user:
#   uninstall.sh [--purge] [FOLDER]
# FOLDER defaults to the folder this script is in when it is an installed Lanternwick, else to
# ~/.local/opt/lanternwick. The items (Lanternwick.ini) stay in the folder unless --purge is
# given.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
purge=no
folder=""
while [ $# -gt 0 ]; do
    case "$1" in
    --purge) purge=yes ;;
    -h | --help) sed -n '2,6s/^# \{0,1\}//p' "$0"; exit 0 ;;
    -*) echo "uninstall.sh: unknown option $1" >&2; exit 2 ;;
    *) folder=$1 ;;
    esac
    shift
done
if [ -z "$folder" ]; then
    if [ -x "$here/lanternwick" ]; then folder=$here; else folder=$HOME/.local/opt/lanternwick; fi
fi
data=${XDG_DATA_HOME:-$HOME/.local/share}
config=${XDG_CONFIG_HOME:-$HOME/.config}
if [ ! -f "$folder/share/applications/lanternwick.desktop" ]; then
    echo "uninstall.sh: $folder holds no installed Lanternwick." >&2
    exit 1
fi
folder=$(cd "$folder" && pwd)

xdg-desktop-menu uninstall --mode user --novendor lanternwick.desktop || true
for size in 16 22 24 32 48 64 128 256; do
    xdg-icon-resource uninstall --mode user --noupdate --context apps --size "$size" lanternwick ||
        true
done
rm -f "$data/icons/hicolor/scalable/apps/lanternwick.svg"
xdg-icon-resource forceupdate --mode user || true

# Links and the autostart entry only where they are this folder's.
points_here() { [ -L "$1" ] && [ "$(readlink "$1")" = "$2" ]; }
points_here "$data/man/man1/lanternwick.1" "$folder/share/man/man1/lanternwick.1" &&
    rm -f "$data/man/man1/lanternwick.1"
points_here "$HOME/.local/bin/lanternwick" "$folder/lanternwick" && rm -f "$HOME/.local/bin/lanternwick"
if [ -f "$config/autostart/lanternwick.desktop" ] &&
    grep -qF "TryExec=$folder/lanternwick" "$config/autostart/lanternwick.desktop"; then
    rm -f "$config/autostart/lanternwick.desktop"
fi

rm -rf "$folder/share"
rm -f "$folder/lanternwick" "$folder/lanternwick-icons" "$folder/ReadMe.txt" "$folder/install.sh" \
    "$folder/uninstall.sh"
if [ "$purge" = yes ]; then
    rm -f "$folder/Lanternwick.ini"
fi
rmdir "$folder" 2>/dev/null || true
if [ -e "$folder/Lanternwick.ini" ]; then
    echo "Lanternwick is uninstalled; your items stay in $folder/Lanternwick.ini."
else
    echo "Lanternwick is uninstalled."
fi
