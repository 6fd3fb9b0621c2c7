#!/usr/bin/env bash
# Installs what is missing, builds the program and the demo store, and runs the program's main
# job on a demo purchase: the demo store answers on 127.0.0.1, the program imports the purchase,
# downloads, converts and tags it. Extra arguments go to the program (e.g. --format ALAC).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORNA_BUILD_DIR:-$root/build}"

bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target vorna-downloader demo-store id3-tag-cli

demo="$build/demo"
mkdir -p "$demo"
"$build/tools/demo-store/demo-store" --dir "$demo/store" --deployment "$demo/deployment.json" --fail 12:1 \
  > "$demo/store.out" 2> "$demo/store.err" &
store_pid=$!
trap 'kill $store_pid 2>/dev/null || true' EXIT
for _ in $(seq 1 600); do
  grep -q '^ready' "$demo/store.out" 2>/dev/null && break
  kill -0 $store_pid 2>/dev/null || { cat "$demo/store.err" >&2; exit 1; }
  sleep 0.2
done
echo "Demo store: $(cut -d' ' -f2 "$demo/store.out")"

# The demo keeps its data and music inside the build folder, away from the user's own.
export VORNA_DEPLOYMENT="$demo/deployment.json"
export XDG_DATA_HOME="$demo/data"
status=0
"$build/src/vorna-downloader" --headless --dest "$demo/music" "$@" vrndl://demo-purchase/ || status=$?
echo "Music: $demo/music"
find "$demo/music" -type f | sort
exit $status
