#!/usr/bin/env bash
# The phases of single window starts: every record the program writes up to the first frame of
# the home shell, with its time from the process start (read as the line arrives, so it includes
# the log's own delay) and from the record before it. Same session, display, store and priority
# as run.sh.
# Usage: bench/startup/phases.sh [BUILD_DIR] [RUNS=3]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
if [ -z "${VORNA_BENCH_SESSION:-}" ]; then
  export VORNA_BENCH_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
build="$(cd "${1:-$root/build}" && pwd)"  # absolute: XDG_DATA_HOME below must be
runs="${2:-3}"
work="$build/bench-startup-phases"
rm -rf "$work"; mkdir -p "$work"
cmake --build "$build" --target vorna-downloader demo-store >/dev/null

# shellcheck source=bench/startup/session.sh
source "$root/bench/startup/session.sh"

python3 - "$build" "$runs" "$priority" <<'PY'
import os, subprocess, sys, time

build, runs, priority = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])

def start(show):
    begin = time.monotonic()
    p = subprocess.Popen([f"{build}/src/vorna-downloader"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True, preexec_fn=lambda: os.nice(priority))
    previous = 0.0
    for line in p.stdout:
        at = (time.monotonic() - begin) * 1000
        if show:
            # Drop the record's own clock and level; keep the logger and message.
            parts = line.rstrip("\n").split(" ", 3)
            text = parts[3] if len(parts) == 4 else line.rstrip("\n")
            print(f"{at:6.0f} {at - previous:+6.0f}  {text[:110]}")
        previous = at
        if "Home shell drawn" in line:
            break
    p.terminate()
    p.wait(30)

start(False)  # the first start fetches FFmpeg
for run in range(runs):
    print(f"-- start {run + 1}, load average {os.getloadavg()[0]:.1f}")
    start(True)
PY
