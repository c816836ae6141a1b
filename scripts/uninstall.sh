#!/bin/sh
# Removes what install.sh put in place for the current user:
#   uninstall.sh [--purge] [FOLDER]
# FOLDER defaults to the folder this script is in when it is an installed Lanternwick, else to
# ~/.local/opt/lanternwick. Only the files that FOLDER/install-manifest.txt lists and that are
# still as installed are removed, then the folders the installation made, once empty; a
# Lanternwick that runs from FOLDER is asked to end first. The items (Lanternwick.ini, and
# Lanternwick.ini.rejected where a damaged file was kept) stay unless --purge is given.
set -eu

here=$(cd "$(dirname "$0")" && pwd -P)
purge=no
folder=""
while [ $# -gt 0 ]; do
    case "$1" in
    --purge) purge=yes ;;
    -h | --help) awk 'NR >= 2 && NR <= 8 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    -*) echo "uninstall.sh: unknown option $1" >&2; exit 2 ;;
    *) folder=$1 ;;
    esac
    shift
done
if [ -z "$folder" ]; then
    if [ -f "$here/install-manifest.txt" ]; then folder=$here; else folder=$HOME/.local/opt/lanternwick; fi
fi
manifest=$folder/install-manifest.txt
if [ ! -f "$manifest" ]; then
    echo "uninstall.sh: $folder holds no installed Lanternwick (no install-manifest.txt)." >&2
    exit 1
fi
folder=$(cd -P -- "$folder" && pwd -P)
manifest=$folder/install-manifest.txt
tab=$(printf '\t')

# runs_here: a process of this user's runs the folder's program (the session bus may not
# reach it: another session, or none in this terminal).
runs_here() {
    for exe in /proc/[0-9]*/exe; do
        [ "$(readlink "$exe" 2>/dev/null)" = "$folder/lanternwick" ] && return 0
    done
    return 1
}

# A running copy would keep its icon, and fail at its next save.
if [ -x "$folder/lanternwick" ]; then
    status=0
    why=$("$folder/lanternwick" --quit 2>&1) || status=$?
    # 2: no copy answered on this session bus; one that runs elsewhere still counts.
    if [ "$status" -eq 2 ] && runs_here; then
        why="it could not be asked to end ($why); end it first."
        status=1
    fi
    if [ "$status" -ne 0 ] && [ "$status" -ne 2 ]; then
        echo "uninstall.sh: Lanternwick still runs from $folder: $why" >&2
        echo "uninstall.sh: nothing was removed." >&2
        exit 1
    fi
fi

data=${XDG_DATA_HOME:-$HOME/.local/share}
config=${XDG_CONFIG_HOME:-$HOME/.config}
# Only the places that install.sh writes: a manifest that names any other file (edited, or
# planted in a folder that others may write) removes nothing there.
is_program_file() {
    case "$1" in
    "" | /* | .. | ../* | */../* | */..) return 1 ;;
    esac
    return 0
}
is_registration() {
    case "$1" in
    "$data/applications/lanternwick.desktop" | "$config/autostart/lanternwick.desktop") return 0 ;;
    "$data/man/man1/lanternwick.1" | "$HOME/.local/bin/lanternwick") return 0 ;;
    "$data/icons/hicolor/scalable/apps/lanternwick.svg") return 0 ;;
    "$data/icons/hicolor/"*/apps/lanternwick.png)
        case "${1#"$data/icons/hicolor/"}" in */*/*/*) return 1 ;; esac
        return 0 ;;
    esac
    return 1
}

sum() { sha256sum <"$1" | cut -d' ' -f1; }
# still_installed SUM PATH: the file is the one that was installed, unchanged.
still_installed() { [ -f "$2" ] && [ ! -L "$2" ] && [ "$(sum "$2")" = "$1" ]; }

# The icons are shared by every installation: they stay while another one's menu entry is
# registered.
menu_entry=$data/applications/lanternwick.desktop
icons_shared=no
if [ -e "$menu_entry" ]; then
    ours=$(awk -F "$tab" -v p="$menu_entry" '$1 == "R" && $3 == p { print $2 }' "$manifest")
    still_installed "$ours" "$menu_entry" || icons_shared=yes
fi

grep -v '^#' "$manifest" | while IFS="$tab" read -r kind value path; do
    case "$kind" in
    F) is_program_file "$path" && still_installed "$value" "$folder/$path" && rm -f "$folder/$path" ;;
    R) is_registration "$path" && still_installed "$value" "$path" && rm -f "$path" ;;
    I) [ "$icons_shared" = no ] && is_registration "$path" && still_installed "$value" "$path" && rm -f "$path" ;;
    L) is_registration "$path" && [ -L "$path" ] && [ "$(readlink "$path")" = "$value" ] && rm -f "$path" ;;
    esac
    true
done
# An icon cache that was there before stays current; none is made.
if [ -f "$data/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null 2>&1; then
    gtk-update-icon-cache -q -f -t "$data/icons/hicolor" 2>/dev/null || true
fi

if [ "$purge" = yes ]; then
    rm -f "$folder/Lanternwick.ini" "$folder/Lanternwick.ini.rejected"
    # What saves that ended part-way left, where they are this user's.
    find "$folder" -maxdepth 1 -type f -user "$(id -u)" \
        -name '.Lanternwick.ini.lw-[A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9]' \
        -exec rm -f {} +
fi

# The folders the installation made, deepest first, where nothing else is in them now.
folders=$(awk -F "$tab" '$1 == "D" && $3 != "." { print $3 }' "$manifest" | LC_ALL=C sort -r)
made_folder=$(awk -F "$tab" '$1 == "D" && $3 == "." { print "yes" }' "$manifest")
# The folders install made outside (the registrations' folders, the program folder's
# parents), deepest first; only empty ones go, and only absolute paths without "..".
outside=$(awk -F "$tab" '$1 == "M" && $3 ~ /^\// && $3 !~ /(^|\/)\.\.(\/|$)/ { print $3 }' "$manifest" |
    awk '{ print length($0) "\t" $0 }' | LC_ALL=C sort -rn | cut -f2-)
rm -f "$manifest"
printf '%s\n' "$folders" | while IFS= read -r dir; do
    [ -z "$dir" ] || rmdir "$folder/$dir" 2>/dev/null || true
done
[ "$made_folder" != yes ] || rmdir "$folder" 2>/dev/null || true
printf '%s\n' "$outside" | while IFS= read -r dir; do
    [ -z "$dir" ] || rmdir "$dir" 2>/dev/null || true
done

if [ -e "$folder/Lanternwick.ini" ]; then
    echo "Lanternwick is uninstalled; your items stay in $folder/Lanternwick.ini."
elif [ -d "$folder" ]; then
    echo "Lanternwick is uninstalled; $folder keeps the files that were not Lanternwick's."
else
    echo "Lanternwick is uninstalled."
fi
