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
settings_shot="$build/tests/ui/settings_screenshot"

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
# A store whose files come slowly, for a queue caught while it downloads.
start_store "$work/store-slow" --throttle 4096:50
# A store whose FFmpeg archive takes seconds, so that the first start stays on the splash screen.
start_store "$work/store-slow-ffmpeg" --ffmpeg-throttle 4096:50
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

# A queue in every state for the downloads screen. The program itself fills it: three headless
# runs of the demo purchase (two albums each, the titles told apart by the store's prefix) leave
# six finished albums in the stored queue; their stored states are then set one by one, as the
# queue would have them after a run that was interrupted, failed or paused.
queue_data="$work/queue-data"
mkdir -p "$queue_data"
for prefix in "" "Live - " "Remastered - "; do
  start_store "$work/store-seed-${#prefix}" --title-prefix "$prefix"
  XDG_DATA_HOME="$queue_data" VORNA_DEPLOYMENT="$work/store-seed-${#prefix}.json" \
    "$program" --headless --format FLAC --dest "$work/music" vrndl://demo-purchase/ > "$work/seed-${#prefix}.log" 2>&1 \
    || { cat "$work/seed-${#prefix}.log" >&2; exit 1; }
done
python3 - "$queue_data/Vorna/Vorna Downloader/downloader.gs" <<'PY'
import json, sys
path = sys.argv[1]
store = json.load(open(path))
history = json.loads(store["history"])
albums = [json.loads(a) for a in json.loads(history["albums"])]
# album state, then the state of each of its tracks (the last one repeats)
plan = [
    ("finished", ["finished"]),
    ("downloading", ["finished", "downloading", "idle"]),
    ("error", ["finished", "error"]),
    ("paused", ["finished", "paused", "idle"]),
    ("canceled", ["canceled"]),
    ("idle", ["idle"]),
]
for album, (state, tracks) in zip(albums, plan):
    album["currentState"] = "ProductState." + state
    album["isExpanded"] = False  # all six rows on one screen
    for i, track in enumerate(album["tracks"]):
        track["currentState"] = "ProductState." + tracks[min(i, len(tracks) - 1)]
    for goodie in album["goodies"]:
        goodie["currentState"] = "ProductState." + ("finished" if state == "finished" else "idle")
history["albums"] = json.dumps([json.dumps(a, separators=(",", ":")) for a in albums], separators=(",", ":"))
store["history"] = json.dumps(history, separators=(",", ":"))
json.dump(store, open(path, "w"), separators=(",", ":"))
PY

for variant in "en US en" "ja JP ja"; do
  read -r language country tag <<< "$variant"
  for palette in light dark; do
    name="$tag-$palette"
    echo "$name"
    # The splash screen: FFmpeg is fetched at the first start, slowly here, which keeps the
    # splash up for the picture.
    deployment="$work/store-slow-ffmpeg.json"
    run "$language" "$country" "$palette" "$name-splash"
    wait_for "$work/$name-splash.log" "Downloading FFmpeg" 60
    sleep 0.7
    grab "$name-splash"
    stop
    # The home shell.
    deployment="$work/store.json"
    run "$language" "$country" "$palette" "$name"
    wait_for "$work/$name.log" "Home shell drawn" 180
    sleep 1
    grab "$name-home"
    stop
    # The downloads screen with a queue in every state.
    data="$work/data-$name-queue"
    mkdir -p "$data"
    cp -r "$queue_data/Vorna" "$data/"
    python3 - "$data/Vorna/Vorna Downloader/downloader.gs" "$language" "$country" "$palette" <<'PY'
import json, sys
path, language, country, palette = sys.argv[1:]
store = json.load(open(path))
settings = json.loads(store["settings"])
settings.update(language=language, country=country, thememode="ThemeMode." + palette, isFirstLaunch=False)
store["settings"] = json.dumps(settings, separators=(",", ":"))
json.dump(store, open(path, "w"), separators=(",", ":"))
PY
    XDG_DATA_HOME="$data" VORNA_DEPLOYMENT="$work/store-slow.json" "$program" > "$work/$name-queue.log" 2>&1 &
    current=$!
    wait_for "$work/$name-queue.log" "Home shell drawn" 180
    sleep 1.5
    grab "$name-downloads"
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
    # The whole settings page at once, drawn off screen with the services behind it.
    if [ -x "$settings_shot" ]; then
      QT_QPA_PLATFORM=offscreen "$settings_shot" "$language" "$country" "$palette" "$out/$name-settings.png" \
        > "$work/$name-settings.log" 2>&1 || { cat "$work/$name-settings.log" >&2; exit 1; }
      echo "  $name-settings.png"
    fi
  done
done

echo "Screenshots in $out"
