#!/usr/bin/env python3
"""The whole road of a purchase, ours beside a hand-made peer. Started by run.sh, which builds the
programs and starts the demo store; see README.md.

    road.py BUILD WORK STORE_URL RUNS FORMAT...

Prints the tables of README.md on standard output (markdown) and the raw figures of every run on
standard error.
"""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import time
from datetime import datetime
from pathlib import Path

build, work, store_url, runs = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3], int(sys.argv[4])
formats = sys.argv[5:] or ["FLAC CD", "MP3"]
here = Path(__file__).resolve().parent
program = build / "src" / "vorna-downloader"
driver = build / "bench" / "road" / "bench_road_peer"
tagger = build / "src" / "assets" / "tools" / "id3-tag-cli"
extension = {"FLAC CD": ".flac", "MP3": ".mp3"}
TRACKS = 24
loads = []


def note(*args):
    print(*args, file=sys.stderr, flush=True)


def vm_hwm_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def first_track_partial(folder):
    for root, _, files in os.walk(folder):
        for name in files:
            if name.endswith(".partial") and "Mile" in name:
                try:
                    if os.path.getsize(os.path.join(root, name)) > 0:
                        return True
                except OSError:
                    pass
    return False


def measure(cmd, env=None, watch=None, log=None):
    """Runs cmd to its end. Wall time, CPU time of the process and everything it waited for,
    the largest resident set among them, the program's own peak (sampled every 10 ms) and,
    with `watch`, when the first track's partial file had its first byte."""
    loads.append(os.getloadavg()[0])
    started_at = time.time()
    start = time.monotonic()
    with open(log or os.devnull, "w") as err:
        process = subprocess.Popen(cmd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=err)
        own_peak = 0
        first_byte = None
        while True:
            pid, status, usage = os.wait4(process.pid, os.WNOHANG)
            if pid:
                break
            own_peak = max(own_peak, vm_hwm_kib(process.pid))
            if watch and first_byte is None and first_track_partial(watch):
                first_byte = time.monotonic() - start
            time.sleep(0.01)
    wall = time.monotonic() - start
    process.returncode = os.waitstatus_to_exitcode(status)
    loads.append(os.getloadavg()[0])
    if process.returncode != 0:
        raise SystemExit(f"{cmd[0]} ended with {process.returncode}; see {log}")
    return {
        "started_at": started_at,
        "wall": wall,
        "cpu": usage.ru_utime + usage.ru_stime,
        "tree_peak_mib": usage.ru_maxrss / 1024,
        "own_peak_mib": own_peak / 1024,
        "first_byte": first_byte,
    }


def check_outputs(folder, fmt):
    audio = [p for p in Path(folder).rglob("*" + extension[fmt]) if "original" not in p.parts and "dl" not in p.parts]
    booklets = list(Path(folder).rglob("*.pdf"))
    if len(audio) != TRACKS or not booklets or any(p.stat().st_size == 0 for p in audio):
        raise SystemExit(f"incomplete result in {folder}: {len(audio)} tracks, {len(booklets)} booklets")


# The log writes microseconds only when they are not zero: ".123" or ".123456".
STAMP = re.compile(r"^(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(?:\d{3})?) (\w+) (\S+) - (.*)$")
PATH_ID = re.compile(r"Long Road (\d+)/(?:\d+/|original/)(\d+)-Mile")


def track_id(text):
    m = PATH_ID.search(text)
    return int(m.group(1)) * 100 + int(m.group(2)) if m else None


def timeline(log_file, started_at):
    """Per track: download end, FFmpeg start and end, tagging end; seconds since the start."""
    # A long run rotates the log (logs.txt.1 is the older part); read the parts oldest first.
    parts = [Path(f"{log_file}.{n}") for n in (3, 2, 1)] + [Path(log_file)]
    lines = [line for part in parts if part.exists() for line in part.read_text(errors="replace").splitlines()]
    begin = max(i for i, line in enumerate(lines) if " FINER Main - Starting " in line)
    tracks = {}
    for line in lines[begin:]:
        m = STAMP.match(line)
        if not m:
            continue
        t = datetime.strptime(m.group(1), "%Y-%m-%d %H:%M:%S.%f").timestamp() - started_at
        text = m.group(4)
        if text.startswith("Download step: "):
            item = int(re.search(r"itemID: (\d+)", text).group(1))
            if "step: Downloading, stepStatus: Done" in text:
                tracks.setdefault(item, {})["downloaded"] = t
            elif "step: Finish, stepStatus: Done" in text:
                tracks.setdefault(item, {})["finished"] = t
        elif text.startswith("Running FFmpeg for "):
            tracks.setdefault(track_id(text), {})["convert_start"] = t
        elif text.startswith("FFmpeg ended with exit code "):
            tracks.setdefault(track_id(text), {})["convert_end"] = t
    tracks.pop(None, None)
    missing = {k: sorted({"downloaded", "convert_start", "convert_end", "finished"} - v.keys())
               for k, v in tracks.items() if len(v) != 4}
    if len(tracks) != TRACKS or missing:
        # The run itself counts (its exit code said every album finished); only its breakdown is
        # left out. The log is kept for a look.
        kept = work.parent / f"{work.name}-{int(started_at)}-logs.txt"
        kept.write_text("\n".join(lines))
        note(f"the log does not show every step: {len(tracks)} tracks, missing {missing}; kept in {kept}")
        return None
    return tracks


def breakdown(tracks, result):
    """Where our time goes: first byte, converter idle while a downloaded track waited, and the
    time after the last conversion."""
    order = sorted(tracks.values(), key=lambda v: v["convert_start"])
    idle = []
    previous_end = 0.0
    for v in order:
        ready = max(v["downloaded"], previous_end)
        idle.append(max(0.0, v["convert_start"] - ready))
        previous_end = v["convert_end"]
    last_download = max(v["downloaded"] for v in order)
    last_convert = max(v["convert_end"] for v in order)
    return {
        "first_byte": result["first_byte"],
        "last_download": last_download,
        "idle_sum": sum(idle),
        "idle_median": statistics.median(idle),
        "idle_max": max(idle),
        "converting_after_downloads": last_convert - last_download,
        "after_last_conversion": result["wall"] - last_convert,
        "convert_busy": sum(v["convert_end"] - v["convert_start"] for v in order),
    }


def run_ours(fmt, warm):
    data, music = work / "data", work / "music"
    shutil.rmtree(data, ignore_errors=True)
    shutil.rmtree(music, ignore_errors=True)
    shutil.copytree(warm, data, symlinks=True)
    music.mkdir()
    env = dict(os.environ, XDG_DATA_HOME=str(data))
    result = measure([str(program), "--headless", "--format", fmt, "--dest", str(music), "vrndl://demo-purchase/"],
                     env=env, watch=music, log=work / "ours.log")
    check_outputs(music, fmt)
    tracks = timeline(data / "Vorna" / "Vorna Downloader" / "logs.txt", result["started_at"])
    if tracks:
        result.update(breakdown(tracks, result))
    shutil.rmtree(music)
    return result


def run_peer(fmt):
    peer = work / "peer"
    shutil.rmtree(peer, ignore_errors=True)
    peer.mkdir()
    result = measure(["bash", str(here / "peer.sh"), store_url, str(peer), fmt, str(driver), str(tagger)],
                     log=work / "peer.log")
    check_outputs(peer / "music", fmt)
    for line in (peer / "phases").read_text().splitlines():
        name, value = line.split()
        result[name] = float(value)
    shutil.rmtree(peer)
    return result


def median(samples, key):
    values = [s[key] for s in samples if s.get(key) is not None]
    return statistics.median(values) if values else float("nan")


def main():
    warm = work / "warm"
    if not warm.exists():
        # The first start fetches FFmpeg from the store; every measured run starts from a copy of
        # this folder, like a customer's second purchase.
        measure([str(program), "--headless"], env=dict(os.environ, XDG_DATA_HOME=str(warm)), log=work / "warm.log")
    samples = {(who, fmt): [] for who in ("ours", "peer") for fmt in formats}
    for round_ in range(runs):
        for fmt in formats:
            for who in ("ours", "peer"):
                result = run_ours(fmt, warm) if who == "ours" else run_peer(fmt)
                samples[(who, fmt)].append(result)
                note(f"round {round_ + 1} {who:4} {fmt:7} " + json.dumps({k: round(v, 3) for k, v in result.items()
                                                                          if isinstance(v, float) and k != "started_at"}))

    print(f"Run on {datetime.utcnow():%Y-%m-%d %H:%M} UTC, {os.cpu_count()} cores, medians of {runs} runs; "
          f"load average (1 min) during the runs {min(loads):.1f} to {max(loads):.1f} "
          f"(median {statistics.median(loads):.1f}).")
    print()
    print("| format | who | wall s | CPU s | peak MiB (largest process) | our process alone MiB | ours / peer | ours / bound |")
    print("|---|---|---:|---:|---:|---:|---:|---:|")
    for fmt in formats:
        ours, peer = samples[("ours", fmt)], samples[("peer", fmt)]
        downloads, conversions = median(peer, "downloaded"), median(peer, "converted")
        bound = max(downloads, conversions)
        ow, pw = median(ours, "wall"), median(peer, "wall")
        print(f"| {fmt} | ours | {ow:.1f} | {median(ours, 'cpu'):.1f} | {median(ours, 'tree_peak_mib'):.0f} | "
              f"{median(ours, 'own_peak_mib'):.0f} | {ow / pw:.2f} | {ow / bound:.2f} |")
        print(f"| {fmt} | peer | {pw:.1f} | {median(peer, 'cpu'):.1f} | {median(peer, 'tree_peak_mib'):.0f} | | | |")
        print(f"| {fmt} | bound | {bound:.1f} | | | | | |")
        print(f"| {fmt} | (downloads alone / conversions alone / tagging alone) | {downloads:.1f} / "
              f"{conversions:.1f} / {median(peer, 'tagged'):.1f} | | | | | |")
    print()
    print("Where our time goes (medians, seconds from the program's start):")
    print()
    print("| format | first byte of the first track | last download ends | converter idle while a "
          "downloaded track waited: sum / median / max | converting after the last download | "
          "after the last conversion to exit | FFmpeg busy |")
    print("|---|---:|---:|---:|---:|---:|---:|")
    for fmt in formats:
        ours = samples[("ours", fmt)]
        print(f"| {fmt} | {median(ours, 'first_byte'):.2f} | {median(ours, 'last_download'):.1f} | "
              f"{median(ours, 'idle_sum'):.2f} / {median(ours, 'idle_median'):.3f} / {median(ours, 'idle_max'):.2f} | "
              f"{median(ours, 'converting_after_downloads'):.2f} | {median(ours, 'after_last_conversion'):.2f} | "
              f"{median(ours, 'convert_busy'):.1f} |")


main()
