# Sourced by the start-up scripts after they set `root`, `build` and `work`: one private session
# for their runs (keyring, display, demo store, data folder) and the priority both sides run at.
# shellcheck source=scripts/session-keyring.sh
source "$root/scripts/session-keyring.sh"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; session_keyring_cleanup; }
trap cleanup EXIT
priority=0
if nice -n -10 true 2>/dev/null; then priority=-10; fi

# shellcheck source=bench/common/session.sh
source "$root/bench/common/session.sh"
start_display
start_demo_store "$work"
export XDG_DATA_HOME="$work/data"
