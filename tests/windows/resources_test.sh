#!/bin/sh
# What Explorer reads from the program file, read back with Debian's tools: the icon group
# with the lantern at every size, the version with the program's version and names, and the
# manifest; and the program folder's binaries without their debug sections.
#   resources_test.sh PROGRAM-FOLDER VERSION
set -eu
folder=$1
version=$2
exe="$folder/lanternwick.exe"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

wrestool -l "$exe" >"$work/list" || fail "wrestool cannot read the program file"
grep -q -- "--type=14" "$work/list" || fail "no icon group"
grep -q -- "--type=16" "$work/list" || fail "no version resource"
grep -q -- "--type=24" "$work/list" || fail "no manifest"

wrestool -x --type=14 "$exe" >/dev/null 2>&1 &&
    wrestool -x --type=group_icon -o "$work/lanternwick.ico" "$exe" 2>/dev/null
if [ -f "$work/lanternwick.ico" ]; then
    sizes=$(icotool -l "$work/lanternwick.ico" | sed -n 's/.*--width=\([0-9]*\).*/\1/p' | sort -n | tr '\n' ' ')
    [ "$sizes" = "16 24 32 48 64 128 256 " ] || fail "the icon's sizes are '$sizes'"
else
    fail "the icon group cannot be read back"
fi

wrestool -x --raw --type=16 "$exe" | strings -e l >"$work/version"
for text in "ProductName" "Lanternwick" "CompanyName" "Vutro" "FileVersion" "$version" \
    "ProductVersion" "OriginalFilename" "lanternwick.exe"; do
    grep -q -x -F "$text" "$work/version" || fail "the version resource lacks '$text'"
done

wrestool -x --raw --type=24 "$exe" >"$work/manifest"
for text in 'level="asInvoker"' 'PerMonitorV2' 'Microsoft.Windows.Common-Controls' \
    'version="6.0.0.0"'; do
    grep -q -F "$text" "$work/manifest" || fail "the manifest lacks $text"
done
! grep -q -i "activeCodePage" "$work/manifest" || fail "the manifest changes the ANSI code page"

for binary in $(find "$folder" -name '*.dll' -o -name '*.exe'); do
    if x86_64-w64-mingw32-objdump -h "$binary" | grep -q ' \.debug_'; then
        fail "$(basename "$binary") keeps its debug sections"
    fi
done

[ $failures -eq 0 ] && echo "resources: all checks passed"
exit $((failures > 0))
