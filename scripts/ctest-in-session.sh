#!/usr/bin/env bash
# Runs inside dbus-run-session: starts an unlocked keyring for the session, then CTest.
set -euo pipefail
build="$1"; shift
keyring_home="$(mktemp -d)"
export XDG_DATA_HOME_KEYRING="$keyring_home"
if command -v gnome-keyring-daemon >/dev/null; then
  # The daemon keeps its keyrings under $HOME/.local/share/keyrings; give it a home of its own.
  eval "$(HOME="$keyring_home" bash -c 'printf test | gnome-keyring-daemon --unlock --components=secrets' 2>/dev/null | sed 's/^/export /')" || true
fi
cd "$build"
ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@"
