#!/usr/bin/env bash
# The whole road of a purchase: our headless program against a hand-made peer (curl, then the
# same FFmpeg runs one after another, then our tagging tool) on the demo store's "road" catalog,
# throttled per connection. Medians of RUNS runs; rewrites the tables in README.md.
#
#   bench/road/run.sh [BUILD_DIR] [RUNS=3] [THROTTLE=83886:10] [FORMAT...]
#
# THROTTLE is BYTES:MS per connection (the default is 8 MiB/s). The generated purchase (24 tracks,
# 644 MB) is kept in BUILD_DIR/bench-road/store for the next run; everything else lives in a
# temporary folder that is removed on exit.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(readlink -f "${1:-$root/build}")"
runs="${2:-3}"
throttle="${3:-83886:10}"
shift $(( $# >= 3 ? 3 : $# ))
formats=("$@")
[ ${#formats[@]} -eq 0 ] && formats=("FLAC CD" "MP3")

for tool in curl ffmpeg bc python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done
cmake --build "$build" --target vorna-downloader demo-store id3-tag-cli bench_road_peer >/dev/null

work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-bench-road.XXXXXX")
store_pid=
cleanup() {
  [ -n "$store_pid" ] && kill "$store_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -p "$build/bench-road"
"$build/tools/demo-store/demo-store" --catalog road --throttle "$throttle" --dir "$build/bench-road/store" \
  --deployment "$work/deployment.json" > "$work/store.out" 2> "$work/store.err" &
store_pid=$!
for _ in $(seq 1 1800); do
  grep -q '^ready' "$work/store.out" 2>/dev/null && break
  kill -0 "$store_pid" 2>/dev/null || { cat "$work/store.err" >&2; exit 1; }
  sleep 0.2
done
url=$(cut -d' ' -f2 "$work/store.out")
export VORNA_DEPLOYMENT="$work/deployment.json"

echo "throttle $throttle (bytes:ms) per connection; store at $url" >&2
nice -n 0 python3 "$here/road.py" "$build" "$work" "$url" "$runs" "${formats[@]}" > "$work/results.md"
cat "$work/results.md"

python3 - "$here/README.md" "$work/results.md" <<'PY'
import sys
readme, results = sys.argv[1], open(sys.argv[2]).read()
text = open(readme).read()
start, end = "<!-- results -->", "<!-- /results -->"
if start in text:
    head, rest = text.split(start, 1)
    _, tail = rest.split(end, 1)
    open(readme, "w").write(head + start + "\n" + results + end + tail)
    print("README updated.", file=sys.stderr)
PY
