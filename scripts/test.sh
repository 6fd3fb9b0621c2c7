#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
#
#   scripts/test.sh [CTEST ARGS...]              the normal build (build/)
#   scripts/test.sh --sanitize [CTEST ARGS...]   the same suite built with AddressSanitizer and
#                                                UndefinedBehaviorSanitizer, in build-asan/
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

sanitize=0
if [ "${1:-}" = "--sanitize" ]; then
  sanitize=1
  shift
fi

bash "$root/scripts/setup.sh"

if [ "$sanitize" = 1 ]; then
  build="${VORNA_SANITIZE_BUILD_DIR:-$root/build-asan}"
  # -O1 with line tables: the reports keep their lines, and the tree builds in far less time than
  # with -O2 -g (the benchmarks are left out: their figures mean nothing under the sanitizers).
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVORNA_SANITIZE=ON -DVORNA_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG"
  cmake --build "$build" --parallel "$(nproc)"

  # The one suppression file holds every sanitizer's entries; each sanitizer gets its own part.
  supp="$root/tests/sanitizers.supp"
  mkdir -p "$build/sanitizers"
  for kind in leak ubsan; do
    if [ "$kind" = leak ]; then pattern='^leak:'; else pattern='^(alignment|bool|bounds|enum|float-cast-overflow|function|implicit|nonnull|null|object-size|pointer-overflow|return|shift|signed-integer-overflow|unreachable|vla-bound|vptr):'; fi
    grep -E "$pattern" "$supp" >"$build/sanitizers/$kind.supp" || true
  done
  # A report fails the test that caused it: errors abort, leaks are reported at exit.
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1"
  export LSAN_OPTIONS="suppressions=$build/sanitizers/leak.supp:print_suppressions=0"
  export UBSAN_OPTIONS="suppressions=$build/sanitizers/ubsan.supp:print_stacktrace=1:halt_on_error=1:abort_on_error=1"
  # The sanitizer prints the stack of its report itself; QtTest's own dump would attach gdb to the
  # aborting test, which takes tens of seconds on a busy machine and turns a report into a time-out.
  export QTEST_DISABLE_STACK_DUMP=1
  export VORNA_SANITIZER_RUN=1
  # Left to the normal suite: the Windows check cross-builds with mingw-w64 and runs under wine
  # (none of it is the code built here), and the Debian package tests check packaging: a package
  # of this build would depend on the sanitizer runtime, and packing its instrumented programs
  # (hundreds of megabytes) ran past the ten-minute limit, while the program it holds is the one
  # the end-to-end tests run here anyway.
  set -- -LE 'windows|package' "$@"
else
  build="${VORNA_BUILD_DIR:-$root/build}"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" --parallel "$(nproc)"
fi

# The credential tests talk to a real Secret Service: a private D-Bus session with its own
# gnome-keyring, unlocked with a throw-away password, lives only as long as the test run.
exec dbus-run-session -- bash "$root/scripts/ctest-in-session.sh" "$build" "$@"
