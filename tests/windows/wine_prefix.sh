# Shared by the Windows tests: ends every process of a Wine prefix, by process id. They are
# the test's own: found by the WINEPREFIX they were started with.

# Waits until COMMAND succeeds (looked at ten times a second), for at most SECONDS.
wait_for() {
    seconds=$1
    shift
    waited=0
    until "$@"; do
        waited=$((waited + 1))
        [ $waited -lt $((seconds * 10)) ] || return 1
        sleep 0.1
    done
}
prefix_pids() {
    for dir in /proc/[0-9]*; do
        { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$1" && echo "${dir#/proc/}"
    done
    return 0
}
prefix_ended() { [ -z "$(prefix_pids "$1")" ]; }
end_prefix() {
    found=$(prefix_pids "$1")
    [ -n "$found" ] || return 0
    # shellcheck disable=SC2086
    kill $found 2>/dev/null || true
    wait_for 5 prefix_ended "$1" || true
    found=$(prefix_pids "$1")
    # shellcheck disable=SC2086
    [ -z "$found" ] || kill -9 $found 2>/dev/null || true
}
windows_path() { winepath -w "$1" 2>/dev/null; }
# The database of a test: two items that run the recorder (a Windows program of the tests that
# records its arguments into RECORDS), the first one marked.
#   write_database FILE AUTOSTART RECORDER RECORDS
write_database() {
    # (printf, not echo: the shell's echo would read the backslashes of Windows paths)
    {
        printf '\n'
        printf '%s\n' "            ************************************************"
        printf '%s\n' "            *                                              *"
        printf '%s\n' "            *                   WARNING:                   *"
        printf '%s\n' "            *   This Is an Automatically Generated File;   *"
        printf '%s\n' "            *   It Will Be Read and Overwritten.           *"
        printf '%s\n' "            *                                              *"
        printf '%s\n' "            *               DO NOT MODIFY!!!               *"
        printf '%s\n' "            *                                              *"
        printf '%s\n' "            ************************************************"
        printf '\n'
        printf '%s\n' "[Lanternwick v3.01 by Vutro - C:\\Tools]"
        printf '%s\n' "AutoStart=$2"
        printf '%s\n' "00-Name=&Kilo"
        printf '%s\n' "00-Path=\"$(windows_path "$3")\" \"$(windows_path "$4")\" kilo"
        printf '%s\n' "00-Sel=1"
        printf '%s\n' "01-Name=&Lima"
        printf '%s\n' "01-Path=\"$(windows_path "$3")\" \"$(windows_path "$4")\" lima"
        printf '%s\n' "01-Sel=0"
        k=2
        while [ $k -lt 28 ]; do
            n=$(printf '%02d' $k)
            printf '%s-Name=\n%s-Path=\n%s-Sel=0\n' "$n" "$n" "$n"
            k=$((k + 1))
        done
    } | awk '{ printf "%s\r\n", $0 }' >"$1"
}

# The frame of a test script: a work folder ($work, its prefix in $work/prefix), fail to count a
# failure, and at exit the prefix's processes and those in $pids ended and the folder removed.
begin_test() {
    work=$(mktemp -d)
    failures=0
    pids=""
    trap end_test EXIT
}
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
end_test() {
    end_prefix "$work/prefix"
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}

# Wine has no Courier New, the face Windows gives fixed-pitch text: a free one of the same
# metrics' kind stands in, as a user of Wine would set up, so that the documentation's columns
# are tested in a fixed-pitch face.
substitute_fonts() {
    wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "Courier New" /t REG_SZ \
        /d "DejaVu Sans Mono" /f >/dev/null 2>&1 || true
}
