#!/usr/bin/env bash
# Start-up time: process start to the first frame of the home shell (empty queue, demo store),
# beside a Qt Quick program that opens one window. Medians of RUNS runs each, and the resident
# memory of each once idle. Under Xvfb when it is installed, else offscreen, and inside one private
# D-Bus session with a running Secret Service, as on a desktop: the program asks it for the proxy
# password when a proxy user is set, and a keyring daemon started on demand for each run would be
# measured too.
# Both programs run at the same raised priority when the script may raise it, so that other work on
# the machine stretches them less. The bare window runs twice in each turn: once as Qt picks its
# renderer by default, and once on the renderer the program itself drew with (the software one when
# it said so), which is the like-for-like comparison.
# Usage: bench/startup/run.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
if [ -z "${VORNA_BENCH_SESSION:-}" ]; then
  export VORNA_BENCH_SESSION=1
  exec dbus-run-session -- bash "$0" "$@"
fi
build="$(cd "${1:-$root/build}" && pwd)"  # absolute: XDG_DATA_HOME below must be
runs="${2:-7}"
work="$build/bench-startup"
rm -rf "$work"; mkdir -p "$work"
cmake --build "$build" --target vorna-downloader demo-store bench_bare_window >/dev/null

# shellcheck source=bench/startup/session.sh
source "$root/bench/startup/session.sh"

python3 - "$build" "$runs" "$where" "$priority" "$VORNA_SECRET_SERVICE" <<'PY'
import os, random, statistics, subprocess, sys, time

build, runs, where, priority, keyring = sys.argv[1], int(sys.argv[2]), sys.argv[3], int(sys.argv[4]), sys.argv[5]

TICKS = os.sysconf("SC_CLK_TCK")

# User and system time of the whole process (all its threads) so far: steadier than wall time
# when other work shares the machine.
def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS

def measure(cmd, marker, env=None):
    start = time.monotonic()
    p = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                         env=env, preexec_fn=lambda: os.nice(priority))
    elapsed = None
    cpu = 0.0
    seen = []
    for line in p.stdout:
        seen.append(line)
        if marker in line:
            elapsed = time.monotonic() - start
            cpu = cpu_seconds(p.pid)
            break
    time.sleep(2)  # idle
    rss = 0
    with open(f"/proc/{p.pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                rss = int(line.split()[1]) / 1024
    p.terminate()
    try:
        p.wait(30)
    except subprocess.TimeoutExpired:
        p.kill()
    if elapsed is None:
        raise SystemExit(f"{cmd[0]} never printed {marker!r}:\n" + "".join(seen[-20:]))
    return elapsed, rss, cpu, "".join(seen)

ours = [f"{build}/src/vorna-downloader"]
bare = [f"{build}/bench/startup/bench_bare_window"]
first = measure(ours, "Home shell drawn")  # the first start fetches FFmpeg; not counted
# The renderer ours drew with, for the bare window's like-for-like turn.
same = dict(os.environ)
software = "software renderer" in first[3] or os.environ.get("QT_QUICK_BACKEND") == "software"
if software:
    same["QT_QUICK_BACKEND"] = "software"
OURS = "vorna-downloader (home shell)"
BARE = "bare window, Qt's default renderer"
SAME = "bare window, " + ("software renderer" if software else "same renderer as ours")
SECOND = SAME + ", its second frame"
rows = {OURS: [], BARE: [], SAME: [], SECOND: []}
ratios = {BARE: [], SAME: [], SECOND: []}
starts = {OURS: (ours, "Home shell drawn", None), BARE: (bare, "first frame", None),
          SAME: (bare, "first frame", same), SECOND: (bare + ["--second-frame"], "second frame", same)}
loads = [os.getloadavg()[0]]
for turn in range(runs):
    # A new order each turn: what one start leaves behind (the display server still busy with the
    # window that just went, warm caches) then weighs on every program alike.
    order = list(starts)
    random.Random(turn).shuffle(order)
    got = {name: measure(*starts[name]) for name in order}
    o, b, s, s2 = got[OURS], got[BARE], got[SAME], got[SECOND]
    rows[OURS].append(o)
    rows[BARE].append(b)
    rows[SAME].append(s)
    rows[SECOND].append(s2)
    ratios[BARE].append(o[0] / b[0])
    ratios[SAME].append(o[0] / s[0])
    ratios[SECOND].append(o[0] / s2[0])
    loads.append(os.getloadavg()[0])
print(f"{runs} runs each, in turns, {where}, priority {priority}, Secret Service {'up' if keyring == '1' else 'absent'}, "
      f"load average {min(loads):.1f} to {max(loads):.1f}, medians")
print(f"| program | first frame (ms) | CPU to first frame (ms) | idle RSS (MiB) |")
print(f"|---|---:|---:|---:|")
med = {}
cpu = {}
for name, values in rows.items():
    t = statistics.median(v[0] for v in values) * 1000
    c = statistics.median(v[2] for v in values) * 1000
    m = statistics.median(v[1] for v in values)
    med[name] = t
    cpu[name] = c
    print(f"| {name} | {t:.0f} | {c:.0f} | {m:.1f} |")
# Ratios of medians, and the median of the ratios within each turn (the latter is steadier when
# the load changes during the series).
for name, label in ((SAME, "like for like (same renderer)"), (BARE, "against Qt's default renderer")):
    print(f"{label}: wall {med[OURS] / med[name]:.2f} x (turn by turn {statistics.median(ratios[name]):.2f} x), "
          f"CPU {cpu[OURS] / cpu[name]:.2f} x; goal: at most 1.5 x")
# Context, not the goal: the home shell is the window's second view, so its frame waits for the
# display server to finish with the splash's; the bare window's second frame waits the same way.
print(f"against the bare window's second frame (same renderer): wall {med[OURS] / med[SECOND]:.2f} x "
      f"(turn by turn {statistics.median(ratios[SECOND]):.2f} x), CPU {cpu[OURS] / cpu[SECOND]:.2f} x")
PY
