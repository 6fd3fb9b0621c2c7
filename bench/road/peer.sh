#!/usr/bin/env bash
# The peer of bench/road: what a power user would write by hand. Downloads the purchase's files
# with curl, two at a time, then converts the tracks one after another with the very FFmpeg
# argument lists the program runs and tags each with our tagging tool.
#
#   peer.sh STORE_URL WORK FORMAT BENCH_ROAD_PEER TAGGER
#
# Writes the seconds since its start at the end of each phase to WORK/phases
# ("downloaded D", "converted C" with the FFmpeg time alone, "tagged T" with the tagging alone).
set -euo pipefail
url=$1 work=$2 format=$3 driver=$4 tagger=$5
dl="$work/dl" out="$work/music"
mkdir -p "$dl/ROAD-1" "$dl/ROAD-2" "$out/ROAD-1" "$out/ROAD-2"
start=$(date +%s%N)
since() { echo "scale=3; ($(date +%s%N) - $start) / 1000000000" | bc; }

{
  for album in 1 2; do
    for position in $(seq 1 12); do
      id=$((album * 100 + position))
      printf 'url = "%s/files/%d.flac"\noutput = "%s/ROAD-%d/%d.flac"\n' "$url" "$id" "$dl" "$album" "$id"
    done
  done
  printf 'url = "%s/files/cover.jpg"\noutput = "%s/cover.jpg"\n' "$url" "$dl"
  printf 'url = "%s/goodies/booklet.pdf"\noutput = "%s/ROAD-1/booklet.pdf"\n' "$url" "$out"
} > "$work/curl.conf"
# Without --parallel-immediate curl keeps to one connection until it knows whether the server
# multiplexes, which HTTP/1.1 never does: the second download would start late.
curl --silent --show-error --fail --parallel --parallel-immediate --parallel-max 2 -K "$work/curl.conf"
echo "downloaded $(since)" > "$work/phases"

cp "$dl/cover.jpg" "$out/ROAD-1/folder.jpg"
cp "$dl/cover.jpg" "$out/ROAD-2/folder.jpg"
"$driver" "$format" "$dl" "$out" > "$work/commands"
convert_ns=0 tag_ns=0
while IFS= read -r line; do
  IFS=$'\t' read -r -a argv <<< "$line"
  t0=$(date +%s%N)
  if [ "${argv[0]}" = tag ]; then
    (cd "${argv[1]}" && "$tagger" --config "${argv[2]}" "${argv[3]}" > /dev/null && rm -f "${argv[2]}")
    tag_ns=$((tag_ns + $(date +%s%N) - t0))
  else
    ffmpeg "${argv[@]}" 2> /dev/null < /dev/null
    convert_ns=$((convert_ns + $(date +%s%N) - t0))
  fi
done < "$work/commands"
echo "converted $(echo "scale=3; $convert_ns / 1000000000" | bc)" >> "$work/phases"
echo "tagged $(echo "scale=3; $tag_ns / 1000000000" | bc)" >> "$work/phases"
echo "total $(since)" >> "$work/phases"
