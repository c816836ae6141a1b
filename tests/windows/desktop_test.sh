#!/bin/sh
# The Windows program as a user meets it, under Wine on an X display of the test's own with a
# tray (trayer): Wine docks the program's notification-area icon into it. The icon is found
# and pressed (left, right, double), the menu shows and closes, and AutoStart with "/EXIT"
# starts the marked item (a Windows program of the test suite that records its arguments)
# and ends.
#   desktop_test.sh PROGRAM-FOLDER|RELEASE.zip RECORDER.EXE
# LW_WINE_PATH: the folders of the DLLs the recorder needs, apart with "|".
set -eu
program_folder=$1
recorder=$2
. "$(dirname "$0")/wine_prefix.sh"
begin_test


Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
pids="$pids $!"
wait_for 20 test -s "$work/display" || { echo "no X server" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
trayer --edge bottom --align right --widthtype request --height 24 >/dev/null 2>&1 &
pids="$pids $!"
wait_for 60 sh -c 'xwininfo -root -tree | grep -q "\"panel\": (\"panel\" \"trayer\")"' ||
    { echo "trayer did not start" >&2; exit 1; }

export WINEPREFIX="$work/prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
WINEPATH=$(printf '%s' "${LW_WINE_PATH:-}" | tr '|' ';')
export WINEPATH
wineboot --init >/dev/null 2>&1 || true

# The program's folder as a user unpacks it, with items of its own.
folder="$work/Lanternwick"
case "$program_folder" in
*.zip)
    mkdir "$folder"
    unzip -q "$program_folder" -d "$folder"
    # The release holds the program folder and nothing else.
    extra=$(cd "$folder" && find . -type f | grep -v -E '^\./([^/]+\.dll|lanternwick\.exe|ReadMe\.txt|LICENSE|THIRD-PARTY-NOTICES\.txt|platforms/qwindows\.dll|styles/[^/]+\.dll)$' || true)
    [ -z "$extra" ] || fail "the release holds more than the program folder: $extra"
    # The Windows text, CR LF, and the licences.
    cr=$(printf '\r')
    [ "$(grep -c "$cr\$" "$folder/ReadMe.txt")" -eq "$(wc -l <"$folder/ReadMe.txt")" ] ||
        fail "the release's ReadMe.txt is not CR LF text"
    grep -q "shell:startup" "$folder/ReadMe.txt" || fail "the release's ReadMe.txt is not the Windows text"
    ! grep -q -e "install.sh" -e "Tray Hosts on Linux" -e "sh -c" "$folder/ReadMe.txt" ||
        fail "the release's ReadMe.txt holds Linux instructions"
    for f in LICENSE THIRD-PARTY-NOTICES.txt; do [ -f "$folder/$f" ] || fail "the release lacks $f"; done
    ;;
*) cp -r "$program_folder" "$folder" ;;
esac
records="$work/records.txt"
database() { write_database "$folder/Lanternwick.ini" "$1" "$recorder" "$records"; }
started() { [ -f "$records" ] && grep -c '^end$' "$records" || echo 0; }

# --- The text switches answer on the standard output the caller hands over (a pipe here, a
# console window for a user at a prompt), and start nothing.
answer=$(wine "$folder/lanternwick.exe" --version 2>/dev/null | tr -d '\r')
[ "$answer" = "Lanternwick 3.01" ] || fail "--version answered '$answer'"
wine "$folder/lanternwick.exe" --help 2>/dev/null | grep -q "^Usage: lanternwick" ||
    fail "--help printed no usage"

# --- AutoStart with "/EXIT": the marked item starts, the program ends by itself.
database 1
wine "$folder/lanternwick.exe" /EXIT >/dev/null 2>&1 &
exit_run=$!
wait_for 60 sh -c "! kill -0 $exit_run 2>/dev/null" || fail "/EXIT with AutoStart did not end"
wait_for 30 sh -c "[ \"\$(grep -c '^end\$' '$records' 2>/dev/null)\" = 1 ]" ||
    fail "/EXIT with AutoStart did not start the marked item once"
grep -qx "arg=kilo" "$records" 2>/dev/null || fail "the marked item ran without its argument"

# --- The resident program: its icon docks in the tray through Wine's notification area, and
# each way of pressing it opens the menu. A fresh start for each: under Wine without a window
# manager nothing gives the menu the keyboard (Escape), and a press outside it is handed on
# to what lies below, which may open the menu again.
database 0
icon_window() {
    # A child of trayer's panel larger than a pixel: the docked icon (trayer keeps a 1 x 1
    # window of its own beside it).
    xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ { inside = 1; next }
        inside && /^        +0x/ && !/ 1x1\+/ { print $1; exit }'
}
icon_docked() { [ -n "$(icon_window)" ]; }
icon_gone() { ! icon_docked; }
# The program's menu is its window named after the program.
menu_shown() { [ -n "$(xdotool search --onlyvisible --name '^Lanternwick$' 2>/dev/null)" ]; }
for press in "click 1" "click 3" "click --repeat 2 --delay 80 1"; do
    wine "$folder/lanternwick.exe" >/dev/null 2>&1 &
    resident=$!
    if ! wait_for 60 icon_docked; then
        fail "no icon docked in the tray"
        break
    fi
    icon=$(icon_window)
    # shellcheck disable=SC2086
    xdotool mousemove --window "$icon" 8 8 $press
    wait_for 20 menu_shown || fail "$press on the icon did not open the menu"
    [ "$press" = "click 3" ] && import -window root "${LW_SCREENSHOTS:-$work}/windows-menu.png" 2>/dev/null
    kill "$resident" 2>/dev/null || true
    wait_for 30 icon_gone || fail "the icon stayed after the program ended"
    # Ended, not only its icon: the next start would hand over to it.
    wait_for 30 sh -c "! kill -0 $resident 2>/dev/null" || fail "the program did not end"
done

# --- Started without a console or an output to write to (as from a shortcut: `start` hands the
# program none), --version answers with the About window, as "/?" does.
wine start /unix "$folder/lanternwick.exe" --version >/dev/null 2>&1 || true
about_window() { xdotool search --name '^Information About Lanternwick$' 2>/dev/null | sort -n | tail -n 1; }
if wait_for 30 sh -c '[ -n "$(xdotool search --name "^Information About Lanternwick\$" 2>/dev/null)" ]'; then
    # Ended by its process id, which Wine gives its windows: the keys of a display without a
    # window manager do not reach it.
    about=$(xdotool getwindowpid "$(about_window)" 2>/dev/null || true)
    if [ -n "$about" ]; then
        kill "$about" 2>/dev/null || true
        wait_for 30 sh -c "! kill -0 $about 2>/dev/null" || fail "the About window's program did not end"
    else
        fail "the About window that --version opened names no process"
    fi
    wait_for 30 icon_gone || fail "the icon of the program that showed About stayed"
else
    fail "--version without a console opened no About window"
fi

# --- One copy per folder: a second start hands over to the resident copy and ends (with
# AutoStart on, the resident copy starts the marked items as a start does), --menu opens the
# resident copy's menu, --quit ends it. A fresh resident copy for each: the menu a start opens
# stays open here (see above), and the user in the middle of a menu is not ended.
icons() { xwininfo -root -tree | awk '/"panel": \("panel" "trayer"\)/ { inside = 1; next }
        inside && /^        +0x/ && !/ 1x1\+/ { n++ } END { print n + 0 }'; }
records_now() { grep -c '^end$' "$records" 2>/dev/null || echo 0; }
start_resident() {
    wine "$folder/lanternwick.exe" >/dev/null 2>&1 &
    resident=$!
    wait_for 60 icon_docked || fail "the resident copy's icon did not dock"
}
end_resident() {
    kill "$resident" 2>/dev/null || true
    wait_for 30 sh -c "! kill -0 $resident 2>/dev/null" || fail "the resident copy did not end"
}
database 1
rm -f "$records"
start_resident
wait_for 30 sh -c '[ "$(grep -c "^end\$" "$0" 2>/dev/null)" = 1 ]' "$records" ||
    fail "the resident copy's AutoStart did not start the marked item"
# The windows the tray holds for one icon (Wine docks one window in another).
one_icon=$(icons)
wine "$folder/lanternwick.exe" >/dev/null 2>&1 || fail "the second start failed"
wait_for 30 sh -c '[ "$(grep -c "^end\$" "$0" 2>/dev/null)" = 2 ]' "$records" ||
    fail "the second start did not have the resident copy start the marked item ($(records_now))"
[ "$(icons)" -eq "$one_icon" ] || fail "two starts from one folder add icons ($one_icon, then $(icons))"
kill -0 "$resident" 2>/dev/null || fail "the resident copy ended when a second one started"
end_resident

database 0
start_resident
wine "$folder/lanternwick.exe" --menu >/dev/null 2>&1 || fail "--menu failed"
wait_for 20 menu_shown || fail "--menu did not open the resident copy's menu"
[ "$(icons)" -eq "$one_icon" ] || fail "--menu added icons ($one_icon, then $(icons))"
end_resident

start_resident
status=0
wine "$folder/lanternwick.exe" --quit >/dev/null 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "--quit answered $status"
wait_for 30 sh -c "! kill -0 $resident 2>/dev/null" || fail "--quit did not end the resident copy"
status=0
wine "$folder/lanternwick.exe" --quit >/dev/null 2>&1 || status=$?
[ "$status" -eq 2 ] || fail "--quit with no copy running answered $status, not 2"

# --- Wine's explorer desktop as the shell, with its own taskbar and notification area as on
# Windows: an item chosen from the menu with the mouse, and one with the keyboard. Inside that
# desktop the X server's keyboard focus stays on Wine's desktop window, so the keys are sent
# to the menu's window by its id, as the shell would deliver them.
database 0
rm -f "$records"
wine explorer /desktop=shell,1024x768 "$(windows_path "$folder/lanternwick.exe")" >/dev/null 2>&1 &
pids="$pids $!"
lantern=""
find_lantern() { # the lantern's middle in the desktop's notification area (bottom right)
    lantern=$(import -window root -depth 8 -crop 160x28+864+740 txt:- 2>/dev/null |
        awk -F'[ ,:()]+' 'NR > 1 && $3 >= 241 && $4 >= 210 && $4 <= 238 && $5 >= 124 && $5 <= 152 {
            sx += $1; sy += $2; n++ } END { if (n > 8) print int(sx / n) + 864, int(sy / n) + 740 }')
    [ -n "$lantern" ]
}
# The newest window of that name: Wine leaves the ids of menus closed before in the list.
menu_window() { xdotool search --name '^Lanternwick$' 2>/dev/null | sort -n | tail -n 1; }
open_menu() {
    # shellcheck disable=SC2086
    xdotool mousemove $lantern click 1
    wait_for 20 sh -c '[ -n "$(xdotool search --name "^Lanternwick\$" 2>/dev/null)" ]'
}
if wait_for 60 find_lantern; then
    x=${lantern% *}
    y=${lantern#* }
    if open_menu; then
        # The menu opens upwards from the press, its rows Cancel, Start Selected Items, a
        # line, then the items: the second item (Lima) is 88 pixels below its top at 96 dpi.
        height=$(xdotool getwindowgeometry "$(menu_window)" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
        xdotool mousemove $((x - 100)) $((y - height + 89)) click 1
        wait_for 30 grep -qsx "arg=lima" "$records" || fail "choosing Lima with the mouse started nothing"
    else
        fail "a press on the lantern in Wine's desktop opened no menu"
    fi
    if open_menu; then
        xdotool key --window "$(menu_window)" k 2>/dev/null || true
        wait_for 30 grep -qsx "arg=kilo" "$records" || fail "choosing Kilo by its key started nothing"
    else
        fail "a second press on the lantern in Wine's desktop opened no menu"
    fi
    [ "$(grep -c '^end$' "$records" 2>/dev/null)" = 2 ] || fail "the two choices did not start two items"
else
    fail "no lantern in the notification area of Wine's desktop"
fi

[ "$failures" -eq 0 ] && echo "Windows desktop test passed"
exit "$failures"
