#!/usr/bin/env bash
# Runs inside dbus-run-session: starts a Secret Service (gnome-keyring) for this private session,
# unlocked with a throw-away password, checks that it answers, then runs CTest.
# The credential tests see VORNA_SECRET_SERVICE=1 when the service answered and 0 when it did not
# (they fail then, rather than pass without having talked to it).
set -euo pipefail
build="$1"; shift

keyring_home="$(mktemp -d)"
cleanup() { rm -rf "$keyring_home"; }
trap cleanup EXIT

export VORNA_SECRET_SERVICE=0
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  echo "ctest-in-session: no D-Bus session; run through scripts/test.sh (dbus-run-session)" >&2
elif ! command -v gnome-keyring-daemon >/dev/null || ! command -v secret-tool >/dev/null; then
  echo "ctest-in-session: gnome-keyring or secret-tool missing (scripts/setup.sh installs them)" >&2
else
  # The daemon keeps its keyrings and its control socket under the home it starts with: give it
  # one of its own, so that no real keyring of the user is touched. It leaves with the session bus.
  daemon_env="$(printf 'throw-away' | HOME="$keyring_home" XDG_RUNTIME_DIR="$keyring_home" \
    gnome-keyring-daemon --unlock --components=secrets 2>/dev/null || true)"
  while IFS='=' read -r name value; do
    case "$name" in
      GNOME_KEYRING_CONTROL|SSH_AUTH_SOCK) export "$name=$value" ;;
    esac
  done <<<"$daemon_env"
  # The daemon may still be registering its collection on the bus: give it a few seconds.
  probe="probe-$$"
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    if printf '%s' "$probe" | timeout 10 secret-tool store --label='vorna test probe' vorna-probe "$probe" 2>/dev/null \
       && [ "$(timeout 10 secret-tool lookup vorna-probe "$probe" 2>/dev/null)" = "$probe" ]; then
      timeout 10 secret-tool clear vorna-probe "$probe" 2>/dev/null || true
      export VORNA_SECRET_SERVICE=1
      break
    fi
    sleep 0.5
  done
  if [ "$VORNA_SECRET_SERVICE" != 1 ]; then
    echo "ctest-in-session: the Secret Service did not answer; credential tests will fail" >&2
  fi
fi

cd "$build"
rc=0
ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@" || rc=$?
exit "$rc"
