#!/usr/bin/env bash
# Two builds of the program side by side (before and after a change), with the bare window on the
# program's renderer as the peer: every turn starts each of the three once, so that the machine's
# load, which moves during a series, weighs on all of them alike. Prints medians and the medians of
# the ratios within each turn. Same session, display, store and priority as run.sh.
# Usage: bench/startup/compare.sh BEFORE_EXECUTABLE AFTER_EXECUTABLE [BUILD_DIR] [RUNS=9]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
if [ -z "${VORNA_BENCH_SESSION:-}" ]; then
  export VORNA_BENCH_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
before="$(realpath "$1")"
after="$(realpath "$2")"
build="$(cd "${3:-$root/build}" && pwd)"  # absolute: XDG_DATA_HOME below must be
runs="${4:-9}"
work="$build/bench-startup-compare"
rm -rf "$work"; mkdir -p "$work"
cmake --build "$build" --target demo-store bench_bare_window >/dev/null

# shellcheck source=bench/startup/session.sh
source "$root/bench/startup/session.sh"

python3 - "$build" "$runs" "$priority" "$before" "$after" <<'PY'
import os, random, statistics, subprocess, sys, time

build, runs, priority, before, after = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4], sys.argv[5]
TICKS = os.sysconf("SC_CLK_TCK")

def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS

def measure(cmd, marker, env=None):
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, env=env,
                         preexec_fn=lambda: os.nice(priority))
    result = None
    seen = []
    for line in p.stdout:
        seen.append(line)
        if marker in line:
            result = ((time.monotonic() - start) * 1000, cpu_seconds(p.pid) * 1000, "software renderer" in "".join(seen))
            break
    time.sleep(0.5)
    p.terminate()
    try:
        p.wait(30)
    except subprocess.TimeoutExpired:
        p.kill()
    if result is None:
        raise SystemExit(f"{cmd[0]} never printed {marker!r}:\n" + "".join(seen[-20:]))
    return result

measure([before], "Home shell drawn")  # the first start fetches FFmpeg; not counted
software = measure([after], "Home shell drawn")[2] or os.environ.get("QT_QUICK_BACKEND") == "software"
peer_env = dict(os.environ)
if software:
    peer_env["QT_QUICK_BACKEND"] = "software"
sides = {
    "before": ([before], "Home shell drawn", None),
    "after": ([after], "Home shell drawn", None),
    "bare window, same renderer": ([f"{build}/bench/startup/bench_bare_window"], "first frame", peer_env),
}
rows = {name: [] for name in sides}
loads = [os.getloadavg()[0]]
for turn in range(runs):
    # A new order each turn: what one start leaves behind (the display server still busy with the
    # window that just went, warm caches) then weighs on every side alike.
    order = list(sides)
    random.Random(turn).shuffle(order)
    for name in order:
        cmd, marker, env = sides[name]
        rows[name].append(measure(cmd, marker, env))
    loads.append(os.getloadavg()[0])
print(f"{runs} turns, load average {min(loads):.1f} to {max(loads):.1f}, medians (wall ms / CPU ms)")
for name, values in rows.items():
    print(f"  {name}: {statistics.median(v[0] for v in values):.0f} / {statistics.median(v[1] for v in values):.0f}")
def ratio(a, b, i):
    return statistics.median(x[i] / y[i] for x, y in zip(rows[a], rows[b]) if y[i] > 0)
peer = "bare window, same renderer"
for name in ("before", "after"):
    print(f"{name} / bare window: wall {ratio(name, peer, 0):.2f} x, CPU {ratio(name, peer, 1):.2f} x (turn by turn)")
print(f"after / before: wall {ratio('after', 'before', 0):.2f} x, CPU {ratio('after', 'before', 1):.2f} x (turn by turn)")
PY
