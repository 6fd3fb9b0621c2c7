#!/usr/bin/env bash
# Runs inside dbus-run-session: starts a Secret Service (gnome-keyring) for this private session,
# unlocked with a throw-away password, checks that it answers, then runs CTest.
# The credential tests see VORNA_SECRET_SERVICE=1 when the service answered and 0 when it did not
# (they fail then, rather than pass without having talked to it).
set -euo pipefail
build="$1"; shift
here="$(cd "$(dirname "$0")" && pwd)"

# shellcheck source=scripts/session-keyring.sh
source "$here/session-keyring.sh"
trap session_keyring_cleanup EXIT
if [ "$VORNA_SECRET_SERVICE" != 1 ]; then
  echo "ctest-in-session: credential tests will fail" >&2
fi

cd "$build"
rc=0
ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@" || rc=$?
# Under the sanitizers, LeakSanitizer's tracer now and then crashes while it stops a program's
# threads at exit: no leak check was made, so the tests that failed only that way (and only when
# nothing else failed) run once more. Any report or failed check still fails the run.
if [ "$rc" != 0 ] && [ "${VORNA_SANITIZER_RUN:-0}" = 1 ] \
   && again="$(python3 "$here/lsan-tracer-crashes.py" .)"; then
  echo "ctest-in-session: LeakSanitizer's tracer crashed in $again; running it once more" >&2
  rc=0
  ctest --output-on-failure --timeout 900 -R "$again" "$@" || rc=$?
fi
exit "$rc"
