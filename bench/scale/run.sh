#!/usr/bin/env bash
# Start-up with a large queue: the program's start, up to the end of the start-up check and up to
# the first frame of the home shell, and its resident memory once idle, with 500 finished albums
# of 20 tracks in the queue (the albums of bench/history) beside an empty queue. Medians of RUNS
# runs each, alternating. Under Xvfb when it is installed, else offscreen.
#
#   bench/scale/run.sh [BUILD_DIR] [RUNS=5] [ALBUMS=500] [TRACKS=20]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(readlink -f "${1:-$root/build}")"
runs="${2:-5}"
albums="${3:-500}"
tracks="${4:-20}"
cmake --build "$build" --target vorna-downloader demo-store bench_scale_store bench_scale_read >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-bench-scale.XXXXXX")
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# shellcheck source=bench/common/session.sh
source "$root/bench/common/session.sh"
start_display
start_demo_store "$work"

# Both data folders have FFmpeg already (fetched by a first headless start) and differ only in
# the queue.
XDG_DATA_HOME="$work/empty" "$build/src/vorna-downloader" --headless > /dev/null 2>&1
cp -a "$work/empty" "$work/full"
"$build/bench/scale/bench_scale_store" "$work/full/Vorna/Vorna Downloader" "$albums" "$tracks" >&2
rm -f "$work"/{empty,full}/"Vorna/Vorna Downloader/logs.txt"

nice -n 0 python3 - "$build" "$work" "$runs" "$where" "$albums" "$tracks" <<'PY'
import os, re, shutil, statistics, subprocess, sys, time
from datetime import datetime
from pathlib import Path

build, work, runs, where, albums, tracks = Path(sys.argv[1]), Path(sys.argv[2]), int(sys.argv[3]), sys.argv[4], int(sys.argv[5]), int(sys.argv[6])
STAMP = re.compile(r"^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(?:\d{3})?) ")  # microseconds only when not zero
loads = []

def status(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1]) / 1024
    return 0.0

def when(log, text, started_at):
    for line in log:
        if text in line:
            m = STAMP.match(line)
            return datetime.strptime(m.group(1), "%Y-%m-%d %H:%M:%S.%f").timestamp() - started_at
    return None

def run(template):
    data = work / "data"
    shutil.rmtree(data, ignore_errors=True)
    shutil.copytree(work / template, data, symlinks=True)
    log_file = data / "Vorna" / "Vorna Downloader" / "logs.txt"
    env = dict(os.environ, XDG_DATA_HOME=str(data))
    loads.append(os.getloadavg()[0])
    started_at = time.time()
    p = subprocess.Popen([str(build / "src" / "vorna-downloader")], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    deadline = time.monotonic() + 120
    checked = drawn = None
    while time.monotonic() < deadline and (checked is None or drawn is None):
        time.sleep(0.05)
        if p.poll() is not None:
            raise SystemExit(f"the program ended with {p.returncode}")
        if log_file.exists():
            log = log_file.read_text(errors="replace").splitlines()
            checked = when(log, "SplashController - FFMpeg found, continue", started_at)
            drawn = when(log, "Home shell drawn", started_at)
    if checked is None or drawn is None:
        raise SystemExit("no end of the start-up check or no home shell in the log")
    time.sleep(3)  # idle
    rss, hwm = status(p.pid, "VmRSS"), status(p.pid, "VmHWM")
    p.terminate()
    try:
        p.wait(30)
    except subprocess.TimeoutExpired:
        p.kill()
        p.wait()
    return checked, drawn, rss, hwm

rows = {"empty": [], "full": []}
for _ in range(runs):
    for queue in ("empty", "full"):
        r = run(queue)
        rows[queue].append(r)
        print(f"{queue}: check {r[0]:.3f} s, home shell {r[1]:.3f} s, idle RSS {r[2]:.1f} MiB, peak {r[3]:.1f} MiB", file=sys.stderr)

med = {q: [statistics.median(v[i] for v in rows[q]) for i in range(4)] for q in rows}
store = (work / "full" / "Vorna" / "Vorna Downloader" / "downloader.gs").stat().st_size / 1e6
print(f"Run on {datetime.utcnow():%Y-%m-%d %H:%M} UTC, {os.cpu_count()} cores, {where}, medians of {runs} runs each; "
      f"load average (1 min) {min(loads):.1f} to {max(loads):.1f}. Store file with the full queue: {store:.1f} MB.")
print()
print("| queue | end of the start-up check (ms) | home shell drawn (ms) | idle RSS (MiB) | peak RSS (MiB) |")
print("|---|---:|---:|---:|---:|")
names = {"empty": "empty", "full": f"{albums} finished albums of {tracks} tracks"}
for q in ("empty", "full"):
    c, d, r, h = med[q]
    print(f"| {names[q]} | {c * 1000:.0f} | {d * 1000:.0f} | {r:.1f} | {h:.1f} |")
e, f = med["empty"], med["full"]
per_track = (f[2] - e[2]) * 1024 / (albums * tracks)
print()
print(f"Start-up check: {f[0] / e[0]:.2f} x the empty queue (goal: at most 1.5 x); home shell: {f[1] / e[1]:.2f} x. "
      f"Idle memory: {per_track:.2f} KiB more per queued track (goal: less than 10 KiB).")

# The two steps that grow with the queue, alone, with their CPU time (steadier than wall times
# on a shared machine).
steps = []
for _ in range(runs):
    out = subprocess.run([str(build / "bench" / "scale" / "bench_scale_read"), str(work / "full" / "Vorna" / "Vorna Downloader")],
                         capture_output=True, text=True, check=True).stdout
    steps.append([float(x) for x in re.findall(r"([\d.]+) ms", out)])
s = [statistics.median(v[i] for v in steps) for i in range(4)]
print()
print(f"Alone (bench_scale_read, medians of {runs}): opening the store {s[0]:.0f} ms (CPU {s[1]:.0f} ms), "
      f"reading the queue {s[2]:.0f} ms (CPU {s[3]:.0f} ms).")
PY
