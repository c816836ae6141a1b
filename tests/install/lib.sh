# Shared by the install tests: failures are counted, each check says what it checks.
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
check() { # check DESCRIPTION COMMAND...
    what=$1
    shift
    "$@" >"$work/out" 2>&1 || { fail "$what"; cat "$work/out" >&2; }
}
wait_for() { # wait_for COMMAND...: until it succeeds, for at most 30 seconds
    tries=0
    until "$@"; do
        tries=$((tries + 1))
        [ $tries -lt 600 ] || return 1
        sleep 0.05
    done
}
user() { # a fresh user: home, data and configuration folders
    export HOME="$work/$1" XDG_DATA_HOME="$work/$1/share" XDG_CONFIG_HOME="$work/$1/config"
    mkdir -p "$HOME"
}
# A listing of a tree with each file's checksum: equal listings, equal trees.
snapshot() {
    (cd "$1" && find . -print | LC_ALL=C sort | while IFS= read -r f; do
        if [ -f "$f" ]; then printf '%s %s\n' "$(sha256sum <"$f" | cut -c1-16)" "$f"; else printf 'dir %s\n' "$f"; fi
    done)
}
