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
