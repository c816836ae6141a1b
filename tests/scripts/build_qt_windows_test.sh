#!/bin/sh
# build-qt-windows.sh's answer on standard output is the cache folder and nothing else, both
# when the cache is there and on a first run that builds it (with stand-ins for apt-get and
# cmake that talk on standard output as the real ones do).
#   build_qt_windows_test.sh SOURCE-TREE
set -eu
source_tree=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir -p "$work/bin"
cat >"$work/bin/apt-get" <<'STAND_IN'
#!/bin/sh
echo "Reading package lists... Done"
case " $* " in
*" source qt6-base "*)
    mkdir -p qt6-base-6.4.2/src/plugins/platforms/windows
    printf 'bool isSoftwareGl()\n{\n#if QT_CONFIG(dynamicgl)\n#endif\n}\n' \
        >qt6-base-6.4.2/src/plugins/platforms/windows/qwindowswindow.cpp
    ;;
esac
STAND_IN
cat >"$work/bin/cmake" <<'STAND_IN'
#!/bin/sh
# As ninja does: a progress line for each step.
for i in 1 2 3; do echo "[$i/3] Building CXX object something.obj"; done
for arg; do
    case "$arg" in -DCMAKE_INSTALL_PREFIX=*) mkdir -p "${arg#-DCMAKE_INSTALL_PREFIX=}" ;; esac
done
STAND_IN
chmod +x "$work/bin/apt-get" "$work/bin/cmake"

# A first run: nothing cached yet.
cache="$work/cache/qt"
answer=$(PATH="$work/bin:$PATH" LW_QT_WINDOWS_CACHE=$cache sh "$source_tree/scripts/build-qt-windows.sh" 2>"$work/err") ||
    fail "the first run failed: $(cat "$work/err")"
[ "$answer" = "$cache" ] || fail "the first run answered [$answer], not the cache folder"
[ -f "$cache/.complete" ] || fail "the first run did not mark the cache complete"
grep -q "Building CXX object" "$work/err" || fail "the build's own output was lost"

# A later run: the cache is there.
answer=$(LW_QT_WINDOWS_CACHE=$cache sh "$source_tree/scripts/build-qt-windows.sh" 2>"$work/err") ||
    fail "the cached run failed"
[ "$answer" = "$cache" ] || fail "the cached run answered [$answer], not the cache folder"

[ "$failures" -eq 0 ] && echo "build-qt-windows.sh answers with the cache folder alone"
exit "$failures"
