#!/usr/bin/env bash
# Runs inside dbus-run-session: starts a Secret Service (gnome-keyring) for this private session,
# unlocked with a throw-away password, checks that it answers, then runs CTest.
# The credential tests see VORNA_SECRET_SERVICE=1 when the service answered and 0 when it did not
# (they fail then, rather than pass without having talked to it).
set -euo pipefail
build="$1"; shift

# shellcheck source=scripts/session-keyring.sh
source "$(dirname "$0")/session-keyring.sh"
trap session_keyring_cleanup EXIT
if [ "$VORNA_SECRET_SERVICE" != 1 ]; then
  echo "ctest-in-session: credential tests will fail" >&2
fi

cd "$build"
rc=0
ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@" || rc=$?
exit "$rc"
