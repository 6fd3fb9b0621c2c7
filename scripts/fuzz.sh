#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer) and
# runs each one for SECONDS (default 60), one after the other.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]   fuzz; TARGET is a name such as naming or fuzz_naming
#   scripts/fuzz.sh --replay [TARGET...]    run every committed corpus once, no new inputs (CI)
#
# What a run finds is kept: inputs that reach new code go to build-fuzz/corpus/TARGET (kept from
# one run to the next, and read together with the committed seeds in fuzz/corpus/TARGET); crashes,
# hangs and out-of-memory inputs go to fuzz/findings/TARGET. Once a finding is fixed, its input
# moves into fuzz/corpus/TARGET, where the replay keeps it from coming back. Each target's last
# figures (executions, coverage, corpus) are in build-fuzz/logs/TARGET.log.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORNA_FUZZ_BUILD_DIR:-$root/build-fuzz}"

replay=0
seconds=60
if [ "${1:-}" = "--replay" ]; then
  replay=1; shift
elif [[ "${1:-}" =~ ^[0-9]+$ ]]; then
  seconds="$1"; shift
fi

targets=()
for name in "$@"; do targets+=("fuzz_${name#fuzz_}"); done
if [ ${#targets[@]} -eq 0 ]; then
  for dir in "$root"/fuzz/corpus/*/; do targets+=("fuzz_$(basename "$dir")"); done
fi

if [ ! -f "$build/CMakeCache.txt" ]; then
  # -O1 with line tables: quicker to build than -O2 -g, and the sanitizers' reports keep their lines.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DVORNA_BUILD_FUZZ=ON
fi
# VORNA_FUZZ_NO_BUILD=1 runs what is built already (while another build of the folder runs).
if [ "${VORNA_FUZZ_NO_BUILD:-0}" != 1 ]; then
  cmake --build "$build" --target "${targets[@]}" --parallel "${VORNA_JOBS:-2}"
fi

# Reports of the sanitizers end the run; leaks are looked for too.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:symbolize=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:abort_on_error=1}"
# The targets never show a window; Qt must not look for a display.
export QT_QPA_PLATFORM=offscreen

# One input may take this long (seconds) before it counts as a hang. Generous, because the fuzzers
# run niced on a shared machine, where a starved process can wait seconds for its turn.
common=(-timeout=${VORNA_FUZZ_TIMEOUT:-60} -rss_limit_mb=2048 -max_len=65536)
mkdir -p "$build/logs"
failed=0
for target in "${targets[@]}"; do
  name="${target#fuzz_}"
  exe="$build/fuzz/$target"
  seeds="$root/fuzz/corpus/$name"
  dict="$root/fuzz/dict/$name.dict"
  dictArg=()
  [ -f "$dict" ] && dictArg=(-dict="$dict")
  log="$build/logs/$target.log"

  if [ "$replay" = 1 ]; then
    mkdir -p "$build/replay"
    if "$exe" "${common[@]}" -runs=0 -artifact_prefix="$build/replay/" "$seeds" >"$log" 2>&1; then
      echo "$target: $(find "$seeds" -type f | wc -l) inputs replayed, none failed"
    else
      echo "$target: FAILED on its corpus, see $log"; tail -n 40 "$log"; failed=1
    fi
    continue
  fi

  work="$build/corpus/$name"
  findings="$root/fuzz/findings/$name"
  mkdir -p "$work" "$findings"
  : >"$log"
  # A crash ends a libFuzzer run; start again (the finding is kept) until the time is used up.
  deadline=$(( $(date +%s) + seconds ))
  while :; do
    left=$(( deadline - $(date +%s) ))
    [ "$left" -gt 0 ] || break
    rc=0
    "$exe" "${common[@]}" "${dictArg[@]}" -max_total_time="$left" -print_final_stats=1 \
      -artifact_prefix="$findings/" "$work" "$seeds" >>"$log" 2>&1 || rc=$?
    [ "$rc" = 0 ] && break
    echo "$target: finding (exit $rc), kept in $findings" >&2
    failed=1
  done
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | awk '{s+=$2} END {print s+0}')
  last=$(grep -E '^#[0-9]+[[:space:]]+(pulse|NEW|REDUCE|DONE|INITED)' "$log" | tail -n 1 || true)
  cov=$(grep -o 'cov: [0-9]*' <<<"$last" | awk '{print $2}' || true)
  ft=$(grep -o 'ft: [0-9]*' <<<"$last" | awk '{print $2}' || true)
  echo "$target: ${seconds}s, $execs executions, cov ${cov:-?} ft ${ft:-?}, corpus $(find "$work" -type f | wc -l) + $(find "$seeds" -type f | wc -l) seeds, findings $(find "$findings" -type f | wc -l)"
done
exit "$failed"
