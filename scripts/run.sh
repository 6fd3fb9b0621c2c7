#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORNA_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)" --target vorna-downloader
exec "$build/src/vorna-downloader" "$@"
