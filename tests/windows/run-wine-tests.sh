#!/bin/bash
# Cross-compiles the Windows platform layer with its checks and runs them under wine in a
# throw-away prefix. Usage: run-wine-tests.sh <source dir> <work dir>
set -u

src=${1:?source directory}
work=${2:?work directory}

die() { echo "run-wine-tests: $*" >&2; exit 2; }

cxx=$(command -v x86_64-w64-mingw32-g++ || true)
[ -n "$cxx" ] || die "x86_64-w64-mingw32-g++ not found (install g++-mingw-w64-x86-64, see scripts/setup.sh)"

# Debian's wine64 package puts the loader outside PATH.
wine=$(command -v wine64 || true)
[ -n "$wine" ] || { [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64; }
[ -n "$wine" ] || wine=$(command -v wine || true)
[ -n "$wine" ] || die "wine64 not found (install wine64, see scripts/setup.sh)"
wineserver=$(command -v wineserver || true)
[ -n "$wineserver" ] || wineserver=$(dirname "$wine")/wineserver

mkdir -p "$work" || die "cannot create $work"
exe=$work/test_windows_platform.exe
log=$work/test_windows_platform.log

# Rebuilt only when a source changed: the cross build is a good part of this test's time.
sources=("$src/tests/windows/test_windows_platform.cpp" "$src/src/platform/windows/WindowsPlatform.cpp"
         "$src/src/platform/Platform.h")
stale=0
[ -f "$exe" ] || stale=1
for f in "${sources[@]}"; do [ "$f" -nt "$exe" ] && stale=1; done
if [ $stale -eq 1 ]; then
    echo "run-wine-tests: compiling with $cxx"
    rm -f "$exe"
    "$cxx" -std=c++20 -O1 -Wall -Wextra -Werror -static -I"$src/src" \
        "$src/tests/windows/test_windows_platform.cpp" "$src/src/platform/windows/WindowsPlatform.cpp" \
        -o "$exe" -ladvapi32 -lshell32 -lole32 -luuid -lwintrust \
        || die "cross compilation failed"
fi

prefix=$(mktemp -d "${TMPDIR:-/tmp}/vorna-wine.XXXXXX") || die "cannot create a wine prefix"
# wineserver keeps its socket in a folder named after the prefix's device and inode.
server_dir="server-$(stat -c %D "$prefix")-$(printf %x "$(stat -c %i "$prefix")")"
cleanup() {
    WINEPREFIX=$prefix "$wineserver" -k >/dev/null 2>&1
    rm -rf "$prefix"
    for d in /tmp/wine-*/"$server_dir" "${TMPDIR:-/tmp}"/wine-*/"$server_dir"; do
        [ -d "$d" ] || continue
        rm -rf "$d"
        rmdir "$(dirname "$d")" 2>/dev/null
    done
}
trap cleanup EXIT

echo "run-wine-tests: running under $wine (prefix $prefix)"
WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= \
    timeout 300 "$wine" "$exe" >"$log" 2>&1
rc=$?
# wine's own chatter (prefix set-up) goes to the log as well; only our lines matter.
grep -E '^(PASS|FAIL|WINDOWS-PLATFORM-TESTS)' "$log" | tr -d '\r'

if ! tr -d '\r' <"$log" | grep -qE '^WINDOWS-PLATFORM-TESTS: '; then
    echo "run-wine-tests: the test program did not finish (exit code $rc); full output:"
    cat "$log"
    exit 1
fi
grep -q '^FAIL' "$log" && { echo "run-wine-tests: failures above"; exit 1; }
[ $rc -eq 0 ] || { echo "run-wine-tests: test program exited with $rc"; exit 1; }
tr -d '\r' <"$log" | grep -qE '^WINDOWS-PLATFORM-TESTS: [0-9]+ checks passed$' \
    || { echo "run-wine-tests: summary does not report success"; exit 1; }
echo "run-wine-tests: ok"
