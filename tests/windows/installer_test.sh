#!/bin/sh
# The Windows installer as a user meets it, under Wine: a silent per-user install (no
# administrator), the program started from the Start-menu shortcut's target with items of the
# user's, an upgrade by a newer package and an uninstall, both keeping Lanternwick.ini.
#   installer_test.sh BUILD-FOLDER RECORDER.EXE
# LW_WINE_PATH: the folders of the DLLs the recorder needs, apart with "|".
set -eu
build=$(cd "$1" && pwd)
recorder=$2
. "$(dirname "$0")/wine_prefix.sh"
begin_test

package=$(ls "$build"/pack/lanternwick-*-win64.msi)
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids="$pids $!"
wait_for 20 test -s "$work/display" || { echo "no X server" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
# The prefix's user and its menus are the test's own: Wine's menu builder would write
# desktop entries into the home folder.
export HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"
export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
WINEPATH=$(printf '%s' "${LW_WINE_PATH:-}" | tr '|' ';')
export WINEPATH
wineboot --init >/dev/null 2>&1 || true

user_dir=$(winepath -u "$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')")
folder="$user_dir/Programs/Lanternwick"
roaming=$(winepath -u "$(wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')")
menu="$roaming/Microsoft/Windows/Start Menu/Programs"
records="$work/records.txt"
# The entries in Settings -> Apps: uninstall keys named Lanternwick, the user's or the machine's.
app_entries() {
    for root in HKCU HKLM; do
        wine reg query "$root\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall" /s 2>/dev/null |
            tr -d '\r' | grep -c -E '^ +DisplayName +REG_SZ +Lanternwick$' || true
    done | awk '{ n += $1 } END { print n + 0 }'
}
program_files() { (cd "$1" && find . -type f ! -name Lanternwick.ini | sort); }

# --- A silent install, as the user.
wine msiexec /i "$(windows_path "$package")" /qn >/dev/null 2>&1 || fail "the silent install failed"
[ -f "$folder/lanternwick.exe" ] || fail "nothing installed in %LOCALAPPDATA%\\Programs\\Lanternwick"
[ "$(program_files "$folder")" = "$(program_files "$build/program")" ] ||
    fail "the installed files differ from the program folder"
[ -f "$menu/Lanternwick.lnk" ] || fail "no Start-menu shortcut"
# Its target is the installed program.
strings -e l "$menu/Lanternwick.lnk" 2>/dev/null | grep -q -i 'Programs\\Lanternwick\\lanternwick.exe' ||
    strings "$menu/Lanternwick.lnk" | grep -q -i 'Programs\\Lanternwick\\lanternwick.exe' ||
    fail "the Start-menu shortcut does not start the installed program"
[ ! -e "$menu/Startup/Lanternwick.lnk" ] && [ ! -e "$menu/StartUp/Lanternwick.lnk" ] ||
    fail "start at sign-in was on without being chosen"
[ "$(app_entries)" -eq 1 ] || fail "Settings -> Apps has $(app_entries) entries for Lanternwick, not 1"

# --- The installed program runs with the user's items, beside it (the folder is the user's).
write_database "$folder/Lanternwick.ini" 1 "$recorder" "$records"
cp "$folder/Lanternwick.ini" "$work/items.ini"
wine "$folder/lanternwick.exe" /EXIT >/dev/null 2>&1 &
run=$!
wait_for 60 sh -c "! kill -0 $run 2>/dev/null" || fail "the installed program did not end after /EXIT"
# The started item writes its record in its own time.
wait_for 30 grep -qx "arg=kilo" "$records" 2>/dev/null ||
    fail "the installed program did not start the marked item"

# --- A newer package replaces the program and keeps the items; start at sign-in chosen.
(cd "$build" && wixl -a x64 -D SourceDir=program -D Version=99.0.0 -D DisplayVersion=99.00 \
    -D Win64=yes -o "$work/newer.msi" "$(dirname "$0")/../../installer/lanternwick.wxs" \
    installer-files.wxs) || fail "the newer package could not be made"
[ -f "$work/newer.msi" ] &&
    { wine msiexec /i "$(windows_path "$work/newer.msi")" /qn ADDLOCAL=ALL >/dev/null 2>&1 ||
        fail "the upgrade failed"; }
cmp -s "$folder/Lanternwick.ini" "$work/items.ini" || fail "the upgrade changed Lanternwick.ini"
[ -f "$folder/lanternwick.exe" ] || fail "the upgrade left no program"
[ "$(app_entries)" -eq 1 ] || fail "after the upgrade Settings -> Apps has $(app_entries) entries, not 1"
startup=$(find "$menu" -ipath '*/startup/lanternwick.lnk' | head -n 1)
[ -n "$startup" ] || fail "start at sign-in, chosen, made no Startup shortcut"
[ -z "$startup" ] || strings -e l "$startup" | grep -q '/EXIT' || strings "$startup" | grep -q '/EXIT' ||
    fail "the Startup shortcut does not pass /EXIT"

# --- Uninstall: every program file goes, the user's items stay.
wine msiexec /x "$(windows_path "$work/newer.msi")" /qn >/dev/null 2>&1 || fail "the silent uninstall failed"
[ -z "$(program_files "$folder" 2>/dev/null)" ] ||
    fail "the uninstall left program files: $(program_files "$folder" | tr '\n' ' ')"
cmp -s "$folder/Lanternwick.ini" "$work/items.ini" || fail "the uninstall did not keep Lanternwick.ini"
[ ! -e "$menu/Lanternwick.lnk" ] || fail "the uninstall left the Start-menu shortcut"
[ -z "$(find "$menu" -ipath '*/startup/lanternwick.lnk')" ] || fail "the uninstall left the Startup shortcut"
[ "$(app_entries)" -eq 0 ] || fail "after the uninstall Settings -> Apps still lists Lanternwick"

[ $failures -eq 0 ] && echo "installer: all checks passed"
exit $((failures > 0))
