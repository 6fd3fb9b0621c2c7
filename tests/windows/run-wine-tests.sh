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
        -o "$exe" -ladvapi32 -lshell32 -lole32 -luuid -lwintrust -luser32 \
        || die "cross compilation failed"
fi

# The tagging tool's argument and path handling (without TagLib, which has no mingw build here).
tagger_exe=$work/test_tagger_arguments.exe
tagger_sources=("$src/tests/windows/test_tagger_arguments.cpp" "$src/tools/tagger/ToolArguments.cpp"
                "$src/tools/tagger/ToolArguments.h")
stale=0
[ -f "$tagger_exe" ] || stale=1
for f in "${tagger_sources[@]}"; do [ "$f" -nt "$tagger_exe" ] && stale=1; done
if [ $stale -eq 1 ]; then
    rm -f "$tagger_exe"
    "$cxx" -std=c++20 -O1 -Wall -Wextra -Werror -static -I"$src/tools/tagger" \
        "$src/tests/windows/test_tagger_arguments.cpp" "$src/tools/tagger/ToolArguments.cpp" \
        -o "$tagger_exe" -lshell32 \
        || die "cross compilation of the tagger checks failed"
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

# run_checks <exe> <log> <summary tag>: runs one check program and judges its output.
run_checks() {
    local program=$1 out=$2 tag=$3
    echo "run-wine-tests: running $(basename "$program") under $wine (prefix $prefix)"
    WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= \
        timeout 300 "$wine" "$program" >"$out" 2>&1
    local rc=$?
    # wine's own chatter (prefix set-up) goes to the log as well; only our lines matter.
    grep -aE "^(PASS|FAIL|$tag)" "$out" | tr -d '\r'

    if ! tr -d '\r' <"$out" | grep -aqE "^$tag: "; then
        echo "run-wine-tests: the test program did not finish (exit code $rc); full output:"
        cat "$out"
        return 1
    fi
    grep -aq '^FAIL' "$out" && { echo "run-wine-tests: failures above"; return 1; }
    [ $rc -eq 0 ] || { echo "run-wine-tests: test program exited with $rc"; return 1; }
    tr -d '\r' <"$out" | grep -aqE "^$tag: [0-9]+ checks passed$" \
        || { echo "run-wine-tests: summary does not report success"; return 1; }
    return 0
}

failed=0
run_checks "$exe" "$log" WINDOWS-PLATFORM-TESTS || failed=1
run_checks "$tagger_exe" "$work/test_tagger_arguments.log" TAGGER-ARGUMENT-TESTS || failed=1
[ $failed -eq 0 ] || exit 1
echo "run-wine-tests: ok"
