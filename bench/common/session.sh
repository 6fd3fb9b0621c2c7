# Sourced by the benchmark scripts that start the program's window or the demo store. The caller
# keeps the processes it must stop in the array `pids` and sets `build` to its build folder.

# A private X server on a display number the server picks itself, so that two runs never share
# one; offscreen when Xvfb is missing. Sets `where` to what was used.
start_display() {
  if command -v Xvfb >/dev/null; then
    local number_file
    number_file="$(mktemp)"
    # -noreset: a desktop's display server always has clients of its own and never starts over
    # between two programs. Xvfb alone does when its last client leaves, 35 to 50 ms here, and a
    # program started meanwhile waits for that before it can connect.
    Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp -noreset 3>"$number_file" >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 1 100); do [ -s "$number_file" ] && break; sleep 0.1; done
    local number
    number="$(tr -dc '0-9' < "$number_file")"
    rm -f "$number_file"
    [ -n "$number" ] || { echo "Xvfb did not start" >&2; exit 1; }
    export DISPLAY=":$number"
    unset QT_QPA_PLATFORM
    where="Xvfb"
  else
    export QT_QPA_PLATFORM=offscreen
    where="offscreen"
  fi
}

# The demo store in the folder $1 (its files, its output and its deployment file), with the
# store's own options after it; the program is pointed at it through VORNA_DEPLOYMENT.
start_demo_store() {
  local dir="$1"; shift
  mkdir -p "$dir"
  "$build/tools/demo-store/demo-store" --dir "$dir/store" --deployment "$dir/deployment.json" "$@" > "$dir/store.out" 2>&1 &
  pids+=($!)
  for _ in $(seq 1 600); do grep -q '^ready' "$dir/store.out" 2>/dev/null && break; sleep 0.2; done
  grep -q '^ready' "$dir/store.out" || { cat "$dir/store.out" >&2; exit 1; }
  export VORNA_DEPLOYMENT="$dir/deployment.json"
}
