# Shared by the Windows tests: ends every process of a Wine prefix, by process id. They are
# the test's own: found by the WINEPREFIX they were started with.
prefix_pids() {
    for dir in /proc/[0-9]*; do
        { tr '\0' '\n' <"$dir/environ"; } 2>/dev/null | grep -qxF "WINEPREFIX=$1" && echo "${dir#/proc/}"
    done
    return 0
}
end_prefix() {
    found=$(prefix_pids "$1")
    [ -n "$found" ] || return 0
    # shellcheck disable=SC2086
    kill $found 2>/dev/null || true
    tries=0
    while [ -n "$(prefix_pids "$1")" ] && [ $tries -lt 50 ]; do
        sleep 0.1
        tries=$((tries + 1))
    done
    found=$(prefix_pids "$1")
    # shellcheck disable=SC2086
    [ -z "$found" ] || kill -9 $found 2>/dev/null || true
}
