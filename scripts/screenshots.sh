#!/usr/bin/env bash
# Pictures of every screen built so far, for a person to look at: the program runs against the
# demo store under Xvfb, in the light and dark palettes and in English and Japanese, and each
# screen is grabbed from the X display into build/screenshots/<language>-<palette>-<screen>.png.
# Needs a built tree (scripts/test.sh or cmake --build build).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${VORNA_BUILD_DIR:-$root/build}"
out="$build/screenshots"
work="$build/screenshots-work"
program="$build/src/vorna-downloader"
store_bin="$build/tools/demo-store/demo-store"

command -v Xvfb >/dev/null || { echo "Xvfb is missing (apt-get install xvfb)" >&2; exit 1; }
command -v import >/dev/null || { echo "ImageMagick's import is missing (apt-get install imagemagick)" >&2; exit 1; }
[ -x "$program" ] && [ -x "$store_bin" ] || { echo "Build first: cmake --build $build" >&2; exit 1; }

rm -rf "$work" "$out"
mkdir -p "$work" "$out"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT

# A display of our own, 1600 x 1000.
display=":$((90 + RANDOM % 9))"
Xvfb "$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && break; [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
sleep 0.5

# Two demo stores: a plain one, and one whose update feed offers a newer version.
start_store() {
  local dir="$1"; shift
  "$store_bin" --dir "$dir" --deployment "$dir.json" "$@" > "$dir.out" 2> "$dir.err" &
  pids+=($!)
  for _ in $(seq 1 600); do grep -q '^ready' "$dir.out" 2>/dev/null && break; sleep 0.2; done
  grep -q '^ready' "$dir.out" || { cat "$dir.err" >&2; exit 1; }
}
start_store "$work/store"
start_store "$work/store-update" --feed-version 9.9.9
unset QT_QPA_PLATFORM

# Waits until the program's log has a line with $2 (at most $3 seconds).
wait_for() {
  local log="$1" text="$2" limit="${3:-120}"
  for _ in $(seq 1 $((limit * 10))); do
    grep -q -- "$text" "$log" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "Gave up waiting for \"$text\" in $log" >&2
  return 1
}

grab() {
  import -window root "$out/$1.png"
  echo "  $1.png"
}

# One run: its own data folder with the language and palette stored in the settings.
run() {
  local language="$1" country="$2" palette="$3" name="$4"; shift 4
  local data="$work/data-$name"
  mkdir -p "$data/Vorna/Vorna Downloader"
  # With with_folder=1 also a format and a folder, which the purchase import needs.
  local extra=""
  if [ "${with_folder:-0}" = 1 ]; then
    mkdir -p "$data/Music"
    extra="\\\"defaultAudioFormat\\\":\\\"FLAC\\\",\\\"storageLocation\\\":\\\"$data/Music\\\","
  fi
  printf '{"settings":"{\\"language\\":\\"%s\\",\\"country\\":\\"%s\\",\\"thememode\\":\\"ThemeMode.%s\\",\\"isFirstLaunch\\":false,%s\\"settingsVersion\\":1}"}' \
    "$language" "$country" "$palette" "$extra" > "$data/Vorna/Vorna Downloader/downloader.gs"
  XDG_DATA_HOME="$data" VORNA_DEPLOYMENT="$deployment" "$program" "$@" > "$work/$name.log" 2>&1 &
  current=$!
}

stop() {
  kill "$current" 2>/dev/null || true
  wait "$current" 2>/dev/null || true
}

for variant in "en US en" "ja JP ja"; do
  read -r language country tag <<< "$variant"
  for palette in light dark; do
    name="$tag-$palette"
    echo "$name"
    deployment="$work/store.json"
    # The splash screen (FFmpeg is fetched at the first start, which keeps it up a while), then
    # the home shell.
    run "$language" "$country" "$palette" "$name"
    wait_for "$work/$name.log" "Route /splash" 60
    sleep 0.7
    grab "$name-splash"
    wait_for "$work/$name.log" "Home shell drawn" 180
    sleep 1
    grab "$name-home"
    stop
    # A purchase link: its albums wait in the awaiting overlay over the home shell.
    with_folder=1 run "$language" "$country" "$palette" "$name-awaiting" vrndl://demo-purchase/
    wait_for "$work/$name-awaiting.log" "Awaiting screen opened" 180
    sleep 1.5
    grab "$name-awaiting"
    stop
    # A link the store does not know: the download-error dialog over the splash screen.
    run "$language" "$country" "$palette" "$name-error" vrndl://no-such-purchase/
    wait_for "$work/$name-error.log" "Dialogs - opened" 120
    sleep 1
    grab "$name-download-error"
    stop
    # The update offer.
    deployment="$work/store-update.json"
    run "$language" "$country" "$palette" "$name-update"
    wait_for "$work/$name-update.log" "Dialogs - opened" 120
    sleep 1
    grab "$name-update-dialog"
    stop
  done
done

echo "Screenshots in $out"
