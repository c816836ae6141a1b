#!/bin/sh
# Installs the Debian 12 packages that Lanternwick needs and that this machine lacks.
#   install-deps.sh          what building and running needs
#   install-deps.sh --tests  also what the tests need (X server, tray host, tools)
#   install-deps.sh --plasma  also KDE Plasma's shell, for the Plasma desktop test
#   install-deps.sh --windows also what the Windows build and its tests under Wine need
set -eu

packages="cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libglib2.0-dev
          qt6-qpa-plugins libgl-dev libxcb1-dev libqt6svg6 xdg-utils
          qt6-base-private-dev libwayland-dev"
if [ "${1:-}" = "--tests" ] || [ "${1:-}" = "--plasma" ]; then
    packages="$packages libgtest-dev googletest xvfb xauth trayer xdotool imagemagick dbus
              x11-utils g++-mingw-w64-i686 fonts-dejavu-core acl sway waybar qt6-wayland
              fuse3 libfuse3-dev desktop-file-utils appstream groff-base strace libglib2.0-bin x11-session-utils
              x11-xserver-utils
              openbox tint2 xfwm4 xfce4-panel xfconf lxqt-panel"
fi
if [ "${1:-}" = "--plasma" ]; then
    packages="$packages plasma-workspace plasma-desktop kded5"
fi
if [ "${1:-}" = "--windows" ]; then
    packages="$packages libgtest-dev googletest xvfb xauth trayer xdotool imagemagick x11-utils
              dpkg-dev g++-mingw-w64-x86-64-posix wine wine64 fonts-wine zip unzip
              wixl msitools icoutils binutils-mingw-w64-x86-64 fonts-dejavu-core"
fi

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
[ -z "$missing" ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
    as_root=""
elif command -v sudo >/dev/null 2>&1; then
    as_root="sudo"
else
    echo "Lanternwick needs these Debian packages, and installing them needs root or sudo:$missing" >&2
    exit 1
fi
echo "Installing:$missing"
$as_root apt-get update -qq
DEBIAN_FRONTEND=noninteractive $as_root apt-get install -y -qq --no-install-recommends $missing
