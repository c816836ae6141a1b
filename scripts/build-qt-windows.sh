#!/bin/sh
# Builds the Qt for Windows that the Windows program and its tests are made with, once, from
# Debian's own qt6-base source, into a cache folder outside the work tree:
#   build-qt-windows.sh        prints the cache folder (builds it first if needed)
# Standard output is that one line and nothing else (callers take it as the folder): everything
# the build says goes to standard error.
# Allow about 16 minutes on two cores the first time. Needs the packages that
# install-deps.sh --windows installs.
set -eu
cd "$(dirname "$0")/.."
source_tree=$PWD
# From here on, standard output is the caller's answer alone.
exec 3>&1 1>&2
version=6.4.2
cache=${LW_QT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/lanternwick/qt-$version-mingw64}
if [ -f "$cache/.complete" ]; then
    echo "$cache" >&3
    exit 0
fi

# Kept until the build is complete, so that an interrupted build goes on where it stopped.
work=$cache.build
mkdir -p "$work"
chmod 755 "$work" # apt fetches as its own user
echo "Building Qt $version for Windows into $cache (about 16 minutes on two cores)..." >&2
started=$(date +%s)

# Debian's source of qt6-base, through apt with sources of our own: the machine's own
# package sources, as deb-src, in a private list folder, so the machine's apt set-up stays.
qtbase=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
if [ -z "$qtbase" ]; then
    rm -rf "$work/sources.list.d" "$work/lists"
    mkdir -p "$work/sources.list.d" "$work/lists/partial"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk '/^Types:/ { print "Types: deb-src"; next } { print }' "$f" >"$work/sources.list.d/$(basename "$f")"
    done
    : >"$work/sources.list.d/sources.list"
    if [ -f /etc/apt/sources.list ]; then
        awk '$1 == "deb" { $1 = "deb-src"; print }' /etc/apt/sources.list >"$work/sources.list.d/sources.list"
    fi
    apt_private="-o Dir::Etc::SourceList=$work/sources.list.d/sources.list -o Dir::Etc::SourceParts=$work/sources.list.d -o Dir::State::Lists=$work/lists"
    # shellcheck disable=SC2086
    apt-get $apt_private -qq update
    # shellcheck disable=SC2086
    (cd "$work" && apt-get $apt_private -qq source qt6-base >/dev/null)
    qtbase=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    [ -n "$qtbase" ] || { echo "build-qt-windows.sh: no qt6-base source was fetched" >&2; exit 1; }
fi

# With OpenGL off, 6.4.2's Windows platform plugin still asks the dynamic OpenGL loader
# whether rendering is in software: without OpenGL it always is not.
window_file=$qtbase/src/plugins/platforms/windows/qwindowswindow.cpp
awk '{
    if ($0 ~ /bool isSoftwareGl\(\)/) in_function = 1
    if (in_function && $0 ~ /^#if QT_CONFIG\(dynamicgl\)$/) $0 = "#if QT_CONFIG(dynamicgl) && QT_CONFIG(opengl)"
    if (in_function && $0 ~ /^}/) in_function = 0
    print
}' "$window_file" >"$work/qwindowswindow.cpp" && cp "$work/qwindowswindow.cpp" "$window_file"

cmake -S "$qtbase" -B "$work/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$source_tree/cmake/mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$cache" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF \
    -DFEATURE_printsupport=OFF \
    -DFEATURE_network=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_libpng=OFF \
    -DFEATURE_system_jpeg=OFF -DFEATURE_system_doubleconversion=OFF \
    -DFEATURE_openssl=OFF >"$work/configure.log" 2>&1 ||
    { tail -n 40 "$work/configure.log" >&2; exit 1; }
cmake --build "$work/build" -j "$(nproc)"
cmake --install "$work/build" >/dev/null
touch "$cache/.complete"
rm -rf "$work"
echo "Qt for Windows built in $(( ($(date +%s) - started) / 60 )) minutes." >&2
echo "$cache" >&3
