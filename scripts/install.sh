#!/bin/sh
# Installs Lanternwick for the current user, as a normal user (no root):
#   install.sh [--autostart] [--build DIR] [FOLDER]
# FOLDER (default ~/.local/opt/lanternwick) becomes the program folder; the items are kept
# there, so it stays the user's. It must be new, empty, or a Lanternwick folder (one that holds
# install-manifest.txt, or only kept items). Run from the source tree, the script builds a release
# tree optimised for size first (DIR, default build-release); run from an unpacked release
# archive or an installed folder, it copies that folder. It then puts the desktop entry and the
# icons into the XDG data folders, the command `lanternwick` on ~/.local/bin and the manual page
# under ~/.local/share/man, and with --autostart starts Lanternwick at every login. Every file
# and folder it makes is listed in FOLDER/install-manifest.txt, which uninstall.sh follows.
set -eu

here=$(cd "$(dirname "$0")" && pwd -P)
autostart=no
build=""
folder=""
while [ $# -gt 0 ]; do
    case "$1" in
    --autostart) autostart=yes ;;
    --build) shift; build=$1 ;;
    -h | --help) awk 'NR >= 2 && NR <= 12 { sub(/^# ?/, ""); print }' "$0"; exit 0 ;;
    -*) echo "install.sh: unknown option $1" >&2; exit 2 ;;
    *) folder=$1 ;;
    esac
    shift
done
folder=${folder:-$HOME/.local/opt/lanternwick}
data=${XDG_DATA_HOME:-$HOME/.local/share}
config=${XDG_CONFIG_HOME:-$HOME/.config}
manifest_name=install-manifest.txt
tab=$(printf '\t')

refuse() {
    echo "install.sh: $*" >&2
    exit 2
}

# A desktop entry is one line per key: a name with a line break or another control character
# cannot be written into one, and no file is copied for it.
for name in "$folder" "$HOME" "$data" "$config"; do
    case "$name" in
    *[[:cntrl:]]*) refuse "a folder name with a line break or another control character cannot be used: choose another folder." ;;
    esac
done
# Desktop entries and the tools that read them take UTF-8 only.
if ! printf '%s' "$folder" | iconv -f UTF-8 -t UTF-8 >/dev/null 2>&1; then
    refuse "a folder name that is not valid UTF-8 text cannot be used: choose another folder."
fi
case "$folder" in
/*) ;;
*) folder=$PWD/$folder ;;
esac

for tool in sha256sum awk; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "install.sh: $tool is missing; install the Debian package coreutils first." >&2
        exit 1
    fi
done

# Only the user's own files count: kept items may stay in a folder that is installed again.
is_items() {
    case "$1" in
    Lanternwick.ini | Lanternwick.ini.rejected | .Lanternwick.ini.lw-[A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9][A-Za-z0-9]) return 0 ;;
    esac
    return 1
}
old_manifest=""
# A folder that holds nothing but kept items was an installation's: uninstall removes it again.
kept_items_only=no
if [ -e "$folder" ] || [ -L "$folder" ]; then
    [ -d "$folder" ] || refuse "$folder exists and is not a folder."
    folder=$(cd -P -- "$folder" && pwd -P)
    if [ -f "$folder/$manifest_name" ]; then
        old_manifest=$folder/$manifest_name
    else
        for entry in "$folder"/* "$folder"/.[!.]* "$folder"/..?*; do
            { [ -e "$entry" ] || [ -L "$entry" ]; } || continue
            is_items "${entry##*/}" && kept_items_only=yes && continue
            refuse "$folder already holds files that are not Lanternwick's (such as ${entry##*/}); nothing was copied. Install into a new or empty folder."
        done
    fi
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stage=$work/stage
mkdir "$stage"

# What is to be installed, laid out in $stage.
if [ -x "$here/lanternwick" ]; then
    if [ -f "$here/$manifest_name" ]; then
        # An installed folder: exactly the files it installed.
        awk -F "$tab" '$1 == "F" { print $3 }' "$here/$manifest_name" >"$work/files"
    else
        # An unpacked release archive: all of it but the items.
        (cd "$here" && find . -type f ! -name 'Lanternwick.ini*' ! -name '.Lanternwick.ini.lw-*' ! -name "$manifest_name" | cut -c3-) >"$work/files"
    fi
    (cd "$here" && tar -cf - -T "$work/files") | (cd "$stage" && tar -xf -)
elif [ -f "$here/../CMakeLists.txt" ]; then
    source=$(cd "$here/.." && pwd)
    build=${build:-$source/build-release}
    # A line for each stage, and the build's own progress on a terminal: the first build
    # takes minutes and must not look hung.
    if [ ! -f "$build/CMakeCache.txt" ]; then
        echo "install.sh: configuring the release build in $build"
        cmake -S "$source" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DLW_TESTS=OFF >/dev/null
    fi
    echo "install.sh: building Lanternwick (a few minutes the first time)"
    if [ -t 1 ]; then
        cmake --build "$build"
    else
        cmake --build "$build" >/dev/null
    fi
    echo "install.sh: installing into $folder"
    # Stripped, as in the release archive: a resident program maps every page of its file.
    cmake --install "$build" --prefix "$stage" --strip >/dev/null
else
    echo "install.sh: run it from the source tree or from an unpacked release archive." >&2
    exit 1
fi
(cd "$stage" && find . -type f | cut -c3- | LC_ALL=C sort) >"$work/files"

listed() { # listed KIND PATH: the old manifest lists PATH under KIND
    [ -n "$old_manifest" ] &&
        awk -F "$tab" -v kind="$1" -v path="$2" '$1 == kind && $3 == path { found = 1 } END { exit !found }' "$old_manifest"
}

# Nothing is overwritten that an installation did not put there: checked before any copy.
if [ "$here" != "$folder" ]; then
    conflicts=""
    while IFS= read -r rel; do
        if { [ -e "$folder/$rel" ] || [ -L "$folder/$rel" ]; } && ! listed F "$rel"; then
            conflicts="$conflicts $rel"
        fi
    done <"$work/files"
    [ -z "$conflicts" ] || refuse "these files in $folder are not Lanternwick's and would be overwritten:$conflicts. Nothing was copied."
fi

new_manifest=$work/manifest
: >"$new_manifest"
sum() { sha256sum <"$1" | cut -d' ' -f1; }
record() { printf '%s\t%s\t%s\n' "$1" "$2" "$3" >>"$new_manifest"; }
# Folders made here are removed again by uninstall.sh, once empty; those of an earlier
# installation of this folder stay recorded.
[ -n "$old_manifest" ] && awk -F "$tab" '$1 == "D"' "$old_manifest" >>"$new_manifest"
make_folder() { # make_folder RELATIVE: a folder inside the program folder
    if [ ! -d "$folder/$1" ]; then
        [ "$(dirname "$1")" = . ] || make_folder "$(dirname "$1")"
        mkdir "$folder/$1"
        record D - "$1"
    fi
}
# Folders made outside the program folder (its parents, the registrations' folders), recorded
# so that uninstall.sh removes them again once they are empty: nothing that install made stays.
make_outside() { # make_outside ABSOLUTE-FOLDER
    if [ ! -d "$1" ]; then
        make_outside "$(dirname "$1")"
        mkdir "$1"
        record M - "$1"
    fi
}
[ -n "$old_manifest" ] && awk -F "$tab" '$1 == "M"' "$old_manifest" >>"$new_manifest"
if [ ! -d "$folder" ]; then
    make_outside "$(dirname "$folder")"
    mkdir "$folder"
    record D - .
elif [ "$kept_items_only" = yes ]; then
    record D - .
fi
folder=$(cd -P -- "$folder" && pwd -P)

if [ "$here" != "$folder" ]; then
    while IFS= read -r rel; do
        dir=$(dirname "$rel")
        [ "$dir" = . ] || make_folder "$dir"
        # Beside the target, then renamed over it: a running program keeps its old file.
        cp -p "$stage/$rel" "$folder/$rel.installing"
        mv -f "$folder/$rel.installing" "$folder/$rel"
        record F "$(sum "$folder/$rel")" "$rel"
    done <"$work/files"
    # Files of the earlier installation that this one no longer has.
    if [ -n "$old_manifest" ]; then
        awk -F "$tab" '$1 == "F" { print $2 "\t" $3 }' "$old_manifest" |
            while IFS="$tab" read -r old_sum rel; do
                grep -qxF "$rel" "$work/files" && continue
                [ -f "$folder/$rel" ] && [ "$(sum "$folder/$rel")" = "$old_sum" ] && rm -f "$folder/$rel"
            done
    fi
else
    awk -F "$tab" '$1 == "F"' "$old_manifest" >>"$new_manifest"
fi
program=$folder/lanternwick

# Desktop entry values for the program's path, by the Desktop Entry rules: Exec quotes the
# path (", `, $ and \ escaped inside the quotes, % doubled), then both keys take the string
# escapes (a backslash doubled). The path is data to awk, never part of a script; its result is
# written to files, never read back by the shell as code.
LW_OUT=$work LW_PATH=$program awk 'BEGIN {
    p = ENVIRON["LW_PATH"]; q = ""; plain = 1
    for (i = 1; i <= length(p); i++) {
        c = substr(p, i, 1)
        if (c !~ /[A-Za-z0-9\/._+-]/) plain = 0
        if (c == "\"" || c == "`" || c == "$" || c == "\\") q = q "\\" c
        else if (c == "%") q = q "%%"
        else q = q c
    }
    if (!plain) q = "\"" q "\""
    # GLib looks for the program before it turns %% into %, and would not find this one:
    # env, which it finds, starts it.
    if (index(p, "%")) q = "env " q
    e = ""; for (i = 1; i <= length(q); i++) { c = substr(q, i, 1); e = e (c == "\\" ? "\\\\" : c) }
    t = ""; for (i = 1; i <= length(p); i++) { c = substr(p, i, 1); t = t (c == "\\" ? "\\\\" : c) }
    print "Exec=" e > (ENVIRON["LW_OUT"] "/exec")
    print "TryExec=" t > (ENVIRON["LW_OUT"] "/tryexec")
}'
exec_line=$(cat "$work/exec")
try_exec_line=$(cat "$work/tryexec")

# write_entry OUT [EXTRA-LINE]: the folder's desktop entry with this program's Exec and TryExec;
# the extra key goes into the [Desktop Entry] group, before the first action's group.
write_entry() {
    extra=${2:-}
    while IFS= read -r line; do
        case "$line" in
        Exec=lanternwick*) printf '%s%s\n' "$exec_line" "${line#Exec=lanternwick}" ;;
        TryExec=*) printf '%s\n' "$try_exec_line" ;;
        "[Desktop Action "*)
            [ -z "$extra" ] || printf '%s\n\n' "$extra"
            extra=""
            printf '%s\n' "$line"
            ;;
        *) printf '%s\n' "$line" ;;
        esac
    done <"$folder/share/applications/lanternwick.desktop" >"$1"
    [ -z "$extra" ] || printf '%s\n' "$extra" >>"$1"
}

# Registrations: another Lanternwick's are replaced (the last installed is the one in the
# menu); a file of the same name that is not Lanternwick's is left alone.
is_ours_to_replace() {
    [ ! -e "$1" ] || grep -q '^TryExec=.*/lanternwick$' "$1"
}
# The entry and the icons are copied into the XDG folders, which desktops watch: the xdg-utils
# commands would leave files behind that uninstall could not tell from others' (a legacy
# ~/.gnome/apps copy, a dummy merged menu, an icon cache).
menu_entry=$data/applications/lanternwick.desktop
if is_ours_to_replace "$menu_entry"; then
    make_outside "$data/applications"
    write_entry "$work/lanternwick.desktop"
    cp "$work/lanternwick.desktop" "$menu_entry.installing"
    mv -f "$menu_entry.installing" "$menu_entry"
    record R "$(sum "$menu_entry")" "$menu_entry"
else
    echo "install.sh: $menu_entry is another program's; Lanternwick is not added to the menu." >&2
fi

for size in 16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 scalable; do
    picture=lanternwick.png
    [ "$size" != scalable ] || picture=lanternwick.svg
    make_outside "$data/icons/hicolor/$size/apps"
    icon=$data/icons/hicolor/$size/apps/$picture
    cp "$folder/share/icons/hicolor/$size/apps/$picture" "$icon.installing"
    mv -f "$icon.installing" "$icon"
    record I "$(sum "$icon")" "$icon"
done
# A theme folder that has a cache is only read through it: the cache is made anew where one
# is there already (another program's), and none is made where there was none.
if [ -f "$data/icons/hicolor/icon-theme.cache" ] && command -v gtk-update-icon-cache >/dev/null 2>&1; then
    gtk-update-icon-cache -q -f -t "$data/icons/hicolor" 2>/dev/null || true
fi

make_outside "$data/man/man1"
make_outside "$HOME/.local/bin"
link_here() { # link_here TARGET LINK
    ln -sfn "$1" "$2"
    record L "$1" "$2"
}
link_here "$folder/share/man/man1/lanternwick.1" "$data/man/man1/lanternwick.1"
# The command for keyboard shortcuts and terminals; another program's file is left alone.
if [ ! -e "$HOME/.local/bin/lanternwick" ] || [ -L "$HOME/.local/bin/lanternwick" ]; then
    link_here "$program" "$HOME/.local/bin/lanternwick"
fi

if [ "$autostart" = yes ]; then
    autostart_entry=$config/autostart/lanternwick.desktop
    if is_ours_to_replace "$autostart_entry"; then
        make_outside "$config/autostart"
        write_entry "$autostart_entry" "X-GNOME-Autostart-enabled=true"
        record R "$(sum "$autostart_entry")" "$autostart_entry"
    else
        echo "install.sh: $autostart_entry is another program's; Lanternwick is not started at login." >&2
    fi
fi

{
    echo "# What install.sh put in place, for uninstall.sh (kind, checksum or link target, path)."
    cat "$new_manifest"
} >"$folder/$manifest_name.installing"
mv -f "$folder/$manifest_name.installing" "$folder/$manifest_name"

echo "Lanternwick is installed in $folder and in your application menu."
case ":$PATH:" in
*":$HOME/.local/bin:"*) ;;
*) echo "Add ~/.local/bin to your PATH to start it as 'lanternwick' from a terminal." ;;
esac
