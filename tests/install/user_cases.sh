#!/bin/sh
# What install.sh and uninstall.sh do to an ordinary user's files, run as that user: hostile
# folder names, folders that hold the user's own files, two installations, kept items and a
# running copy.
#   user_cases.sh UNPACKED-ARCHIVE WORK-FOLDER
set -eu
top=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/lib.sh"
user carol

entry="$XDG_DATA_HOME/applications/lanternwick.desktop"
autostart="$XDG_CONFIG_HOME/autostart/lanternwick.desktop"
link="$HOME/.local/bin/lanternwick"
icon="$XDG_DATA_HOME/icons/hicolor/48x48/apps/lanternwick.png"

# GIO starts exactly the installed program from ENTRY: the program is stood in for by a script
# that records the path it was started as.
gio_starts() { # gio_starts ENTRY PROGRAM
    mv "$2" "$2.real"
    printf '#!/bin/sh\nprintf "%%s" "$0" >"%s/started"\n' "$work" >"$2"
    chmod +x "$2"
    rm -f "$work/started"
    gio launch "$1" >"$work/gio.out" 2>&1 || true
    wait_for test -s "$work/started" || true
    started=$(cat "$work/started" 2>/dev/null || true)
    mv -f "$2.real" "$2"
    [ "$started" = "$2" ] || { cat "$work/gio.out" >&2; echo "started: $started" >&2; return 1; }
}

# --- Folder names that a desktop entry must escape, and one that once ran as a command.
base="$work/names"
mkdir -p "$base"
for name in 'amp&x' 'pct%x' 'bs\x' 'dq"x' 'dollar$x' 'bt`x' 'sp x' "sq'x" 'q";id>~/PWNED|e;#'; do
    folder="$base/$name/lanternwick"
    if ! sh "$top/install.sh" --autostart "$folder" >"$work/out" 2>&1; then
        fail "install into [$name]"
        cat "$work/out" >&2
        continue
    fi
    for e in "$entry" "$autostart"; do
        check "[$name] $(basename "$(dirname "$e")") entry validates" desktop-file-validate "$e"
        gio_starts "$e" "$folder/lanternwick" || fail "[$name] GIO does not start the program from $e"
    done
    check "uninstall from [$name]" sh "$folder/uninstall.sh"
    for gone in "$entry" "$autostart" "$link" "$folder"; do
        { [ -e "$gone" ] || [ -L "$gone" ]; } && fail "[$name] uninstall left $gone"
    done
done
[ -e "$HOME/PWNED" ] && fail "a folder name ran as a command"

# A line break cannot go into an entry: refused before anything is made.
nl_folder="$base/line
break"
status=0
sh "$top/install.sh" "$nl_folder" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a folder name with a line break: status $status, not 2"
[ -e "$nl_folder" ] && fail "a folder name with a line break was made"
[ -e "$entry" ] && fail "a folder name with a line break was registered"

# Nor can a name that is not UTF-8 text (desktop entries are UTF-8 only).
bad_folder=$(printf '%s/bad\377name' "$base")
status=0
sh "$top/install.sh" "$bad_folder" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "a folder name that is not UTF-8: status $status, not 2"
[ -e "$bad_folder" ] && fail "a folder name that is not UTF-8 was made"
[ -e "$entry" ] && fail "a folder name that is not UTF-8 was registered"

# --- Folders that hold the user's own files: refused, and nothing changes.
mine="$work/mine"
mkdir -p "$mine/share/mydata"
echo db >"$mine/share/mydata/db.sqlite"
echo "my readme" >"$mine/ReadMe.txt"
echo "my script" >"$mine/install.sh"
echo notes >"$mine/notes.txt"
local_="$HOME/.local"
mkdir -p "$local_/share/keyrings" "$local_/share/Trash/files" "$local_/share/applications" "$local_/bin"
echo secret >"$local_/share/keyrings/login.keyring"
echo trashed >"$local_/share/Trash/files/old.txt"
printf '[Desktop Entry]\nType=Application\nName=Other\nExec=other\n' >"$local_/share/applications/other.desktop"
echo tool >"$local_/bin/tool"
for folder in "$mine" "$local_"; do
    before=$(snapshot "$folder")
    status=0
    sh "$top/install.sh" "$folder" >"$work/out" 2>&1 || status=$?
    [ "$status" -eq 2 ] || fail "install into $folder, which holds the user's files: status $status, not 2"
    [ -e "$entry" ] && fail "install into $folder registered an entry"
    status=0
    sh "$top/uninstall.sh" --purge "$folder" >"$work/out" 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "uninstall of $folder, which holds no installation, succeeded"
    [ "$(snapshot "$folder")" = "$before" ] || fail "install or uninstall changed $folder"
done

# --- Two installations: uninstalling one leaves the other's registration.
a="$work/two/a"
b="$work/two/b"
check "install A" sh "$top/install.sh" "$a"
check "install B" sh "$top/install.sh" "$b"
check "uninstall A" sh "$a/uninstall.sh"
grep -qxF "TryExec=$b/lanternwick" "$entry" 2>/dev/null || fail "uninstalling A removed B's menu entry"
[ -f "$icon" ] || fail "uninstalling A removed the icons B uses"
[ "$(readlink "$link")" = "$b/lanternwick" ] || fail "uninstalling A removed B's command"
[ -e "$a" ] && fail "uninstall left A's folder"
check "uninstall B" sh "$b/uninstall.sh"
for gone in "$entry" "$icon" "$link" "$b"; do
    { [ -e "$gone" ] || [ -L "$gone" ]; } && fail "uninstalling both left $gone"
done

# --- Items, kept files and the user's own files in an installed folder.
kept="$work/kept/lanternwick"
check "install for --purge" sh "$top/install.sh" "$kept"
mkdir -p "$kept/share/mydata"
echo db >"$kept/share/mydata/db.sqlite"
echo notes >"$kept/notes.txt"
echo "edited by the user" >>"$kept/ReadMe.txt"
for f in Lanternwick.ini Lanternwick.ini.rejected .Lanternwick.ini.lw-Ab12Cd Lanternwick.ini.Ab12Cd \
    Lanternwick.ini.backup; do echo items >"$kept/$f"; done
# A manifest that names files outside the folder and places install never writes (edited, or
# planted): they stay, whatever their checksum.
outside="$work/outside.txt"
echo public >"$outside"
sum=$(sha256sum <"$outside" | cut -d' ' -f1)
printf 'F\t%s\t../../outside.txt\nF\t%s\t%s\nR\t%s\t%s\nI\t%s\t%s\n' "$sum" "$sum" "$outside" \
    "$sum" "$outside" "$sum" "$outside" >>"$kept/install-manifest.txt"
check "uninstall.sh --purge" sh "$kept/uninstall.sh" --purge
left=$(cd "$kept" && find . -type f | LC_ALL=C sort | tr '\n' ' ')
[ "$left" = "./Lanternwick.ini.Ab12Cd ./Lanternwick.ini.backup ./ReadMe.txt ./notes.txt ./share/mydata/db.sqlite " ] ||
    fail "--purge should leave exactly the user's files, left: $left"
[ -f "$outside" ] || fail "uninstall removed a file outside the folder that the manifest named"

# --- A running copy is asked to end before its files go.
running="$work/running/lanternwick"
check "install for a running copy" sh "$top/install.sh" "$running"
bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1 --nopidfile)
bus_address=$(printf '%s\n' "$bus" | sed -n 1p)
bus_pid=$(printf '%s\n' "$bus" | sed -n 2p)
export DBUS_SESSION_BUS_ADDRESS="$bus_address"
service="org.example.Lanternwick.Folder_$(printf '%s' "$running" | sha256sum | cut -c1-24)"
QT_QPA_PLATFORM=offscreen "$running/lanternwick" >"$work/program.out" 2>&1 &
program_pid=$!
owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
        "string:$service" 2>/dev/null | grep -q 'boolean true'
}
wait_for owned || fail "the installed program did not take its folder's name"
check "uninstall.sh with the program running" sh "$running/uninstall.sh"
ended() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for ended || true
if ! ended; then
    fail "uninstall left the program running"
    kill "$program_pid"
fi
wait "$program_pid" 2>/dev/null || true
[ -e "$running" ] && fail "uninstall left the running copy's folder"
kill "$bus_pid"

# --- A running copy that the session bus does not reach (another session, or none here):
# --quit says so with status 2, and uninstall removes nothing while the program runs.
unset DBUS_SESSION_BUS_ADDRESS
check "install for an unreachable copy" sh "$top/install.sh" "$running"
QT_QPA_PLATFORM=offscreen "$running/lanternwick" >"$work/program.out" 2>&1 &
program_pid=$!
started() { [ "$(readlink "/proc/$program_pid/exe" 2>/dev/null)" = "$running/lanternwick" ]; }
wait_for started || fail "the unreachable copy did not start"
status=0
"$running/lanternwick" --quit >"$work/out" 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--quit that reached no copy: status $status, not 2"
status=0
sh "$running/uninstall.sh" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "uninstall beside an unreachable running copy: status $status, not 1"
grep -q "could not be asked to end" "$work/out" || fail "uninstall did not say why: $(cat "$work/out")"
[ -x "$running/lanternwick" ] || fail "uninstall removed the program of a copy that runs"
kill "$program_pid"
wait "$program_pid" 2>/dev/null || true
check "uninstall once the copy has ended" sh "$running/uninstall.sh"
[ -e "$running" ] && fail "uninstall left the folder of the ended copy"

# --- Nothing that install made stays: the home folder after uninstall is the one before,
# with the default folders (no XDG variables), but for the items that uninstall keeps.
saved_home=$HOME saved_data=$XDG_DATA_HOME saved_config=$XDG_CONFIG_HOME
export HOME="$work/fresh"
unset XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p "$HOME"
before=$(snapshot "$HOME")
installed="$HOME/.local/opt/lanternwick"
check "install into the default folder" sh "$top/install.sh" --autostart
grep -q '^X-GNOME-Autostart-enabled=true' "$HOME/.config/autostart/lanternwick.desktop" &&
    [ "$(awk '/^\[/ { group = $0 } /^X-GNOME-Autostart-enabled=/ { print group }' \
        "$HOME/.config/autostart/lanternwick.desktop")" = "[Desktop Entry]" ] ||
    fail "the autostart key is not in the [Desktop Entry] group"
check "the autostart entry validates" desktop-file-validate "$HOME/.config/autostart/lanternwick.desktop"
echo items >"$installed/Lanternwick.ini"
check "uninstall --purge" sh "$installed/uninstall.sh" --purge
[ "$(snapshot "$HOME")" = "$before" ] ||
    fail "install and uninstall --purge changed the home folder: $(snapshot "$HOME" | tr '\n' ' ')"
check "install again" sh "$top/install.sh" --autostart
echo items >"$installed/Lanternwick.ini"
check "uninstall keeping the items" sh "$installed/uninstall.sh"
kept=$(printf '%s\n' "$before" "dir ./.local" "dir ./.local/opt" "dir ./.local/opt/lanternwick" \
    "$(sha256sum <"$installed/Lanternwick.ini" | cut -c1-16) ./.local/opt/lanternwick/Lanternwick.ini" |
    LC_ALL=C sort -k2)
[ "$(snapshot "$HOME" | LC_ALL=C sort -k2)" = "$kept" ] ||
    fail "uninstall left more than the items: $(snapshot "$HOME" | tr '\n' ' ')"
export HOME="$saved_home" XDG_DATA_HOME="$saved_data" XDG_CONFIG_HOME="$saved_config"

[ "$failures" -eq 0 ] && echo "ordinary-user install cases passed"
exit "$failures"
