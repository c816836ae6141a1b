#!/bin/sh
# Installs Lanternwick for the current user, as a normal user (no root):
#   install.sh [--autostart] [--build DIR] [FOLDER]
# FOLDER (default ~/.local/opt/lanternwick) becomes the program folder; the items are kept
# there, so it stays the user's. Run from the source tree, the script builds a release tree
# optimised for size first (DIR, default build-release); run from an unpacked release archive
# or an installed folder, it copies that folder. It then registers the desktop entry and icons with xdg-utils,
# puts the command `lanternwick` on ~/.local/bin and the manual page under ~/.local/share/man,
# and with --autostart starts Lanternwick at every login.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
autostart=no
build=""
folder=""
while [ $# -gt 0 ]; do
    case "$1" in
    --autostart) autostart=yes ;;
    --build) shift; build=$1 ;;
    -h | --help) sed -n '2,10s/^# \{0,1\}//p' "$0"; exit 0 ;;
    -*) echo "install.sh: unknown option $1" >&2; exit 2 ;;
    *) folder=$1 ;;
    esac
    shift
done
folder=${folder:-$HOME/.local/opt/lanternwick}
data=${XDG_DATA_HOME:-$HOME/.local/share}
config=${XDG_CONFIG_HOME:-$HOME/.config}

for tool in xdg-desktop-menu xdg-icon-resource; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "install.sh: $tool is missing; install the Debian package xdg-utils first." >&2
        exit 1
    fi
done

mkdir -p "$folder"
folder=$(cd "$folder" && pwd)
if [ -x "$here/lanternwick" ]; then
    # A release archive or another installed folder: copy it, never over the user's items.
    if [ "$here" != "$folder" ]; then
        (cd "$here" && tar -cf - --exclude=./Lanternwick.ini .) | (cd "$folder" && tar -xf -)
    fi
elif [ -f "$here/../CMakeLists.txt" ]; then
    source=$(cd "$here/.." && pwd)
    build=${build:-$source/build-release}
    if [ ! -f "$build/CMakeCache.txt" ]; then
        cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DLW_TESTS=OFF >/dev/null
    fi
    cmake --build "$build" >/dev/null
    cmake --install "$build" --prefix "$folder" >/dev/null
else
    echo "install.sh: run it from the source tree or from an unpacked release archive." >&2
    exit 1
fi
program=$folder/lanternwick

# A desktop entry's Exec quotes a path that holds anything but plain characters.
case "$program" in
*[!A-Za-z0-9/._+-]*)
    exec_path=\"$(printf '%s' "$program" | sed 's/[\\"`$]/\\\\&/g; s/\\/\\\\/g')\" ;;
*) exec_path=$program ;;
esac
try_exec=$(printf '%s' "$program" | sed 's/\\/\\\\/g')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sed -e "s|^Exec=.*|Exec=$exec_path|" -e "s|^TryExec=.*|TryExec=$try_exec|" \
    "$folder/share/applications/lanternwick.desktop" >"$work/lanternwick.desktop"
xdg-desktop-menu install --mode user --novendor "$work/lanternwick.desktop"

for size in 16 22 24 32 48 64 128 256; do
    xdg-icon-resource install --mode user --noupdate --novendor --context apps --size "$size" \
        "$folder/share/icons/hicolor/${size}x${size}/apps/lanternwick.png" lanternwick
done
mkdir -p "$data/icons/hicolor/scalable/apps"
cp "$folder/share/icons/hicolor/scalable/apps/lanternwick.svg" "$data/icons/hicolor/scalable/apps/"
xdg-icon-resource forceupdate --mode user

mkdir -p "$data/man/man1" "$HOME/.local/bin"
ln -sf "$folder/share/man/man1/lanternwick.1" "$data/man/man1/lanternwick.1"
# The command for keyboard shortcuts and terminals; another program's file is left alone.
if [ ! -e "$HOME/.local/bin/lanternwick" ] || [ -L "$HOME/.local/bin/lanternwick" ]; then
    ln -sf "$program" "$HOME/.local/bin/lanternwick"
fi

if [ "$autostart" = yes ]; then
    mkdir -p "$config/autostart"
    cat >"$config/autostart/lanternwick.desktop" <<ENTRY
[Desktop Entry]
Type=Application
Name=Lanternwick
Comment=Start your own programs from one icon in the notification area
Exec=$exec_path
TryExec=$try_exec
Icon=lanternwick
Terminal=false
X-GNOME-Autostart-enabled=true
ENTRY
fi

echo "Lanternwick is installed in $folder and in your application menu."
case ":$PATH:" in
*":$HOME/.local/bin:"*) ;;
*) echo "Add ~/.local/bin to your PATH to start it as 'lanternwick' from a terminal." ;;
esac
