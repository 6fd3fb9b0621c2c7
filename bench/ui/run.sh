#!/usr/bin/env bash
# The downloads screen with 500 albums of 20 tracks queued and 5 transfers reporting progress:
# CPU per second with the window shown beside the same run with it hidden, and frame times while
# the list scrolls. Under Xvfb when it is installed, else offscreen.
# Usage: bench/ui/run.sh [BUILD_DIR] [ALBUMS] [TRACKS] [TRANSFERS] [SECONDS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target bench_ui >/dev/null

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
# shellcheck source=bench/common/session.sh
source "$root/bench/common/session.sh"
start_display
echo "display: $where"
[ $# -gt 0 ] && shift
args=("$@")
[ ${#args[@]} -gt 0 ] || args=(500 20 5 10)
BENCH_UI_WINDOW=hidden nice "$build/bench/ui/bench_ui" "${args[@]}"
# Shown with both renderers: Qt Quick's software renderer, which the program picks when there is
# no graphics device (as here), and OpenGL, which it uses on a machine with one (here Mesa's
# llvmpipe emulates it on the processor, so every frame's pixels are counted as well).
QT_QUICK_BACKEND=software BENCH_UI_WINDOW=shown nice "$build/bench/ui/bench_ui" "${args[@]}"
BENCH_UI_WINDOW=shown nice "$build/bench/ui/bench_ui" "${args[@]}"
