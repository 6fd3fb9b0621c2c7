# Sourced inside a private D-Bus session (dbus-run-session): starts a Secret Service (gnome-keyring)
# with a home of its own, unlocked with a throw-away password, and waits until it answers.
# Sets VORNA_SECRET_SERVICE=1 when it answered and 0 when it did not. The caller's exit trap calls
# session_keyring_cleanup, which removes the daemon's home.
# Used by the test run and by the benchmarks that start the program as a desktop would.

VORNA_SECRET_SERVICE=0
export VORNA_SECRET_SERVICE
keyring_home=""
session_keyring_cleanup() { [ -z "$keyring_home" ] || rm -rf "$keyring_home"; }
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  echo "session-keyring: no D-Bus session (run inside dbus-run-session)" >&2
elif ! command -v gnome-keyring-daemon >/dev/null || ! command -v secret-tool >/dev/null; then
  echo "session-keyring: gnome-keyring or secret-tool missing (scripts/setup.sh installs them)" >&2
else
  keyring_home="$(mktemp -d)"
  # The daemon keeps its keyrings and its control socket under the home it starts with: give it
  # one of its own, so that no real keyring of the user is touched. It leaves with the session bus.
  daemon_env="$(printf 'throw-away' | HOME="$keyring_home" XDG_RUNTIME_DIR="$keyring_home" \
    gnome-keyring-daemon --unlock --components=secrets 2>/dev/null || true)"
  while IFS='=' read -r name value; do
    case "$name" in
      GNOME_KEYRING_CONTROL|SSH_AUTH_SOCK) export "$name=$value" ;;
    esac
  done <<<"$daemon_env"
  # The daemon takes its name on the bus a moment after it has answered above. Asked before that,
  # the bus would start another one, from its service file, with the real home and a locked
  # keyring that can never be opened here: wait for ours to own the name (asking does not start one).
  for _ in $(seq 50); do
    if dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
         org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q 'boolean true'; then
      break
    fi
    sleep 0.1
  done
  # The daemon may still be registering its collection on the bus: give it a few seconds.
  probe="probe-$$"
  for attempt in 1 2 3 4 5 6 7 8 9 10; do
    if printf '%s' "$probe" | timeout 10 secret-tool store --label='vorna probe' vorna-probe "$probe" 2>/dev/null \
       && [ "$(timeout 10 secret-tool lookup vorna-probe "$probe" 2>/dev/null)" = "$probe" ]; then
      timeout 10 secret-tool clear vorna-probe "$probe" 2>/dev/null || true
      VORNA_SECRET_SERVICE=1
      break
    fi
    sleep 0.5
  done
  if [ "$VORNA_SECRET_SERVICE" != 1 ]; then
    echo "session-keyring: the Secret Service did not answer" >&2
  fi
fi
