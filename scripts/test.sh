#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORNA_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"

# The credential tests talk to a real Secret Service: a private D-Bus session with its own
# gnome-keyring, unlocked with a throw-away password, lives only as long as the test run.
exec dbus-run-session -- bash "$root/scripts/ctest-in-session.sh" "$build" "$@"
