#!/usr/bin/env bash
# Builds the conversion driver, then converts the same 20 tracks three times each way:
# through the conversion queue and through a plain shell loop running the very same FFmpeg
# argument lists. Writes the medians and their ratio into README.md (between the markers).
#
#   bench/convert/run.sh [BUILD_DIR]        (default: <repo>/build-bench-convert)
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
repo="$(cd "$here/../.." && pwd)"
build="${1:-$repo/build-bench-convert}"
count=20
rounds=3
formats=("MP3" "FLAC CD")

cmake -S "$repo" -B "$build" -G Ninja >/dev/null
ninja -C "$build" -j1 bench_convert >/dev/null
driver="$build/bench/convert/bench_convert"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
source="$work/source.flac"
# Ten seconds of 24-bit 96 kHz noise: a hi-res track that keeps the encoder busy.
ffmpeg -v error -y -f lavfi -i "anoisesrc=d=10:r=96000:a=0.3" -c:a flac -sample_fmt s32 "$source"

now_ms() { date +%s%3N; }
median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

rows=""
for format in "${formats[@]}"; do
  queue_times=()
  loop_times=()
  for ((r = 1; r <= rounds; r++)); do
    # Shell loop over the exact argument lists the service would run.
    rm -rf "$work/loop" && mkdir -p "$work/loop"
    "$driver" "$source" "$work/loop" "$count" "$format" --commands > "$work/commands.txt"
    for ((i = 1; i <= count; i++)); do
      cp "$source" "$work/loop/Album/original/$(printf '%02d' "$i") - Track.flac"
    done
    start=$(now_ms)
    while IFS= read -r line; do
      IFS=$'\t' read -r -a argv <<< "$line"
      ffmpeg "${argv[@]}" 2>/dev/null </dev/null
    done < "$work/commands.txt"
    loop_times+=($(( $(now_ms) - start )))

    rm -rf "$work/queue" && mkdir -p "$work/queue"
    result=$("$driver" "$source" "$work/queue" "$count" "$format" 2>&1 >/dev/null | grep '^queue_ms=')
    queue_times+=("$(sed -E 's/^queue_ms=([0-9]+).*/\1/' <<< "$result")")
    grep -q 'failed=0' <<< "$result" || { echo "conversions failed: $result" >&2; exit 1; }
  done
  q=$(median "${queue_times[@]}")
  l=$(median "${loop_times[@]}")
  ratio=$(awk -v q="$q" -v l="$l" 'BEGIN { printf "%.3f", q / l }')
  echo "$format: queue ${queue_times[*]} ms, shell loop ${loop_times[*]} ms, ratio $ratio"
  rows+="| $format | $count | ${q} | ${l} | ${ratio} |"$'\n'
done

{
  echo "Run on $(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores, $(ffmpeg -version | head -1 | cut -d' ' -f1-3)."
  echo "Medians of $rounds rounds; ratio = queue / shell loop (goal: at most 1.05)."
  echo
  echo "| format | tracks | queue (ms) | shell loop (ms) | ratio |"
  echo "|---|---|---|---|---|"
  printf '%s' "$rows"
} > "$work/results.md"

python3 - "$here/README.md" "$work/results.md" <<'PY'
import sys
readme, results = sys.argv[1], open(sys.argv[2]).read()
text = open(readme).read()
start, end = "<!-- results -->", "<!-- /results -->"
head, rest = text.split(start, 1)
_, tail = rest.split(end, 1)
open(readme, "w").write(head + start + "\n" + results + end + tail)
PY
echo "README updated."
