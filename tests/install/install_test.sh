#!/bin/sh
# Installs the built program as a user would, into a folder with a space in its name and with
# a home, data and configuration folder of the test's own; checks what was laid out and
# registered, uninstalls, and does the same from the release archive.
#   install_test.sh SOURCE BUILD VERSION ARCH
set -eu
source=$1
build=$2
version=$3
arch=$4

here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$here/lib.sh"
entry_runs() { # entry_runs ENTRY PROGRAM: the entry starts exactly that program
    grep -qxF "Exec=\"$2\"" "$1" && grep -qxF "TryExec=$2" "$1"
}
sizes="16 22 24 32 48 64 128 256"

# --- From the build tree, with --autostart.
user alice
folder="$work/My Apps/lanternwick"
check "install.sh" sh "$source/scripts/install.sh" --autostart --build "$build" "$folder"
for f in lanternwick lanternwick-icons ReadMe.txt LICENSE THIRD-PARTY-NOTICES.txt install.sh uninstall.sh share/applications/lanternwick.desktop \
    share/metainfo/org.example.lanternwick.metainfo.xml share/man/man1/lanternwick.1 \
    share/icons/hicolor/scalable/apps/lanternwick.svg; do
    [ -e "$folder/$f" ] || fail "the folder lacks $f"
done
for size in $sizes; do
    [ -f "$folder/share/icons/hicolor/${size}x${size}/apps/lanternwick.png" ] ||
        fail "no ${size}px icon in the folder"
    [ -f "$XDG_DATA_HOME/icons/hicolor/${size}x${size}/apps/lanternwick.png" ] ||
        fail "the ${size}px icon is not registered"
done
[ -f "$XDG_DATA_HOME/icons/hicolor/scalable/apps/lanternwick.svg" ] || fail "no scalable icon"
cr=$(printf '\r')
[ "$(grep -c "$cr\$" "$folder/ReadMe.txt")" -eq "$(wc -l <"$folder/ReadMe.txt")" ] ||
    fail "the installed ReadMe.txt is not CR LF text"
check "the folder's entry validates" desktop-file-validate "$folder/share/applications/lanternwick.desktop"
check "the metainfo validates" appstreamcli validate --no-net \
    "$folder/share/metainfo/org.example.lanternwick.metainfo.xml"
grep -q "<release version=\"$version\"" "$folder/share/metainfo/org.example.lanternwick.metainfo.xml" ||
    fail "the metainfo does not name version $version"
grep -q "\"Lanternwick $version\"" "$folder/share/man/man1/lanternwick.1" ||
    fail "the manual page does not name version $version"
readelf -S "$folder/lanternwick" | grep -q '\.debug_' && fail "the installed program is not stripped"
registered="$XDG_DATA_HOME/applications/lanternwick.desktop"
check "the registered entry validates" desktop-file-validate "$registered"
entry_runs "$registered" "$folder/lanternwick" || fail "the registered entry does not start $folder/lanternwick"
grep -qxF "Exec=\"$folder/lanternwick\" --menu" "$registered" || fail "the entry's menu action does not run --menu"
autostart="$XDG_CONFIG_HOME/autostart/lanternwick.desktop"
check "the autostart entry validates" desktop-file-validate "$autostart"
entry_runs "$autostart" "$folder/lanternwick" || fail "the autostart entry does not start the program"
[ "$(readlink -f "$HOME/.local/bin/lanternwick")" = "$folder/lanternwick" ] ||
    fail "lanternwick on ~/.local/bin is not the installed program"
check "the manual page formats without warnings" groff -ww -man -z "$XDG_DATA_HOME/man/man1/lanternwick.1"
# Through the command on ~/.local/bin, which must find the items beside the real program.
printf 'items' >"$folder/Lanternwick.ini"
env -u DISPLAY -u WAYLAND_DISPLAY "$HOME/.local/bin/lanternwick" /? >"$work/usage" 2>/dev/null || true
grep -q "^Usage: lanternwick" "$work/usage" || fail "the help switch printed no usage"

[ -f "$folder/install-manifest.txt" ] || fail "install wrote no manifest"
# Installing again over an installation is an update: its own files may be replaced.
check "install.sh over an installation" sh "$source/scripts/install.sh" --autostart --build "$build" "$folder"
check "uninstall.sh" sh "$folder/uninstall.sh"
[ "$(cat "$folder/Lanternwick.ini")" = items ] || fail "uninstall did not keep the items"
[ "$(ls -A "$folder")" = Lanternwick.ini ] || fail "uninstall left $(ls -A "$folder" | tr '\n' ' ')"
for gone in "$registered" "$autostart" "$HOME/.local/bin/lanternwick" \
    "$XDG_DATA_HOME/man/man1/lanternwick.1" "$XDG_DATA_HOME/icons/hicolor/scalable/apps/lanternwick.svg" \
    "$XDG_DATA_HOME/icons/hicolor/48x48/apps/lanternwick.png"; do
    { [ -e "$gone" ] || [ -L "$gone" ]; } && fail "uninstall left $gone"
done

# Installed again over the kept items, which stay; --purge removes everything.
check "install.sh over kept items" sh "$source/scripts/install.sh" --build "$build" "$folder"
[ "$(cat "$folder/Lanternwick.ini")" = items ] || fail "installing again changed the items"
[ -e "$autostart" ] && fail "an autostart entry without --autostart"
check "uninstall.sh --purge" sh "$folder/uninstall.sh" --purge
[ -e "$folder" ] && fail "--purge left the folder"

# --- From the release archive, as a user who does not build; the hostile cases run as an
# ordinary user (nobody) where the test runs as the superuser.
user bob
# Run from the source folder as a developer would, it leaves the source folder as it was.
if git -C "$source" rev-parse >/dev/null 2>&1; then
    before=$(git -C "$source" status --porcelain)
    (cd "$source" && cpack --config "$build/CPackConfig.cmake" >/dev/null) || fail "cpack from the source folder"
    [ "$(git -C "$source" status --porcelain)" = "$before" ] || fail "cpack left files in the source folder"
fi
check "cpack" cpack --config "$build/CPackConfig.cmake" -B "$work/pack"
archive="$work/pack/lanternwick-$version-Linux-$arch.tar.gz"
if [ -f "$archive" ]; then
    mkdir "$work/unpacked"
    tar -xzf "$archive" -C "$work/unpacked"
    top="$work/unpacked/lanternwick-$version-Linux-$arch"
    check "install.sh from the archive" sh "$top/install.sh"
    installed="$HOME/.local/opt/lanternwick"
    [ -x "$installed/lanternwick" ] || fail "the archive's install.sh put no program in $installed"
    grep -qxF "Exec=$installed/lanternwick" "$XDG_DATA_HOME/applications/lanternwick.desktop" ||
        fail "the archive's entry does not start $installed/lanternwick"
    check "uninstall.sh from the installed folder" sh "$installed/uninstall.sh"
    [ -e "$XDG_DATA_HOME/applications/lanternwick.desktop" ] && fail "the entry stayed"

    if [ "$(id -u)" -eq 0 ]; then
        chmod 755 "$work"
        mkdir "$work/as-user"
        chown 65534:65534 "$work/as-user"
        setpriv --reuid=65534 --regid=65534 --clear-groups sh "$here/user_cases.sh" "$top" "$work/as-user" ||
            fail "the cases as an ordinary user"
    else
        mkdir "$work/as-user"
        sh "$here/user_cases.sh" "$top" "$work/as-user" || fail "the cases as this user"
    fi
else
    fail "no archive named $(basename "$archive"): $(ls "$work/pack")"
fi

[ "$failures" -eq 0 ] && echo "install test passed"
exit "$failures"
