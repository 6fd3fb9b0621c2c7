#!/bin/bash
# Transfer benchmark: DownloadManager (bench_transfer) against curl --parallel and aria2c on one
# loopback nginx of its own. Prints wall time, CPU time (user+sys) and peak memory per tool and
# scenario, and the ratios to curl.
#
#   bench/transfer/run.sh BENCH_TRANSFER_BINARY [RUNS] [SCENARIO...]
#
# Scenarios are COUNTxSIZE_MIB@CONCURRENCY; the default is the set of the README.
# SECOND=<another bench_transfer> adds it as the tool "ours2" (a build of another commit or with
# other options); TOOLS="curl ours ours2" picks the tools. The tools take turns run
# by run, so that a change of load on the machine falls on all of them alike. SAMPLES=1 prints
# every run's figures besides the medians; STRACE=1 runs every tool under `strace -f -c` and
# prints the counts of the last run.
# Everything (nginx, served and downloaded files) lives in one temporary folder that is removed
# on exit; the downloads are deleted after every run.
set -euo pipefail

driver=$(readlink -f "${1:?path of the bench_transfer executable}")
runs=${2:-3}
shift $(( $# >= 2 ? 2 : 1 ))
scenarios=("$@")
second=${SECOND:+$(readlink -f "$SECOND")}
if [ -n "${TOOLS:-}" ]; then read -r -a tools <<< "$TOOLS"; else tools=(curl ours aria2c); fi
if [ -n "$second" ] && [ -z "${TOOLS:-}" ]; then tools=(curl ours ours2 aria2c); fi
[ ${#scenarios[@]} -eq 0 ] && scenarios=(200x1@2 8x256@2 40x16@5)

for tool in /usr/sbin/nginx curl aria2c /usr/bin/time; do
    command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vorna-bench-transfer.XXXXXX")
nginx_pid=
cleanup() {
    if [ -n "$nginx_pid" ] && kill -0 "$nginx_pid" 2>/dev/null; then
        kill "$nginx_pid"
        for _ in $(seq 50); do kill -0 "$nginx_pid" 2>/dev/null || break; sleep 0.1; done
    fi
    rm -rf "$work"
}
trap cleanup EXIT INT TERM

mkdir -p "$work/www" "$work/out" "$work/nginx/logs" "$work/nginx/tmp"
# nginx started by root serves through an unprivileged worker, which must reach the files.
chmod 755 "$work" "$work/www"
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
cat > "$work/nginx/nginx.conf" <<CONF
worker_processes 1;
daemon off;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log warn;
events { worker_connections 256; }
http {
    access_log off;
    sendfile on;
    tcp_nopush on;
    keepalive_requests 100000;
    client_body_temp_path $work/nginx/tmp/body;
    proxy_temp_path $work/nginx/tmp/proxy;
    fastcgi_temp_path $work/nginx/tmp/fastcgi;
    uwsgi_temp_path $work/nginx/tmp/uwsgi;
    scgi_temp_path $work/nginx/tmp/scgi;
    types { }
    default_type application/octet-stream;
    server {
        listen 127.0.0.1:$port;
        root $work/www;
    }
}
CONF
/usr/sbin/nginx -e "$work/nginx/logs/error.log" -p "$work/nginx" -c "$work/nginx/nginx.conf" 2>>"$work/nginx/logs/error.log" &
nginx_pid=$!
for _ in $(seq 50); do
    curl -s -o /dev/null "http://127.0.0.1:$port/" 2>/dev/null && break
    sleep 0.1
done

# One file of random bytes per size, served under many names (hard links) so that the served data
# costs its size once on disk and in the page cache.
prepare() {  # count size_mib
    local count=$1 mib=$2 src="$work/www/src-$2"
    [ -f "$src" ] || head -c $((mib * 1024 * 1024)) /dev/urandom > "$src"
    : > "$work/list-ours"; : > "$work/list-curl"; : > "$work/list-aria"
    for i in $(seq "$count"); do
        local name="f$mib-$i.bin"
        [ -e "$work/www/$name" ] || ln "$src" "$work/www/$name"
        local url="http://127.0.0.1:$port/$name"
        echo "$url $name" >> "$work/list-ours"
        printf 'url = "%s"\noutput = "%s"\n' "$url" "$work/out/$name" >> "$work/list-curl"
        printf '%s\n  out=%s\n' "$url" "$name" >> "$work/list-aria"
    done
    cat "$src" > /dev/null   # warm the cache before the first run
}

check() {  # count size_mib: every file complete
    local n
    n=$(find "$work/out" -type f -size "$(($2 * 1024 * 1024))c" | wc -l)
    [ "$n" -eq "$1" ] || { echo "incomplete download: $n of $1 files" >&2; return 1; }
}

measure() {  # tool concurrency -> "wall cpu maxrss_kib"
    local tool=$1 c=$2
    local cmd
    case $tool in
        ours) cmd=("$driver" "$c" "$work/out" "$work/list-ours") ;;
        ours2) cmd=("$second" "$c" "$work/out" "$work/list-ours") ;;
        curl) cmd=(curl --silent --show-error --fail --parallel --parallel-max "$c" -K "$work/list-curl") ;;
        aria2c) cmd=(aria2c --quiet=true -j "$c" -x1 --file-allocation=none --allow-overwrite=true
                     --auto-file-renaming=false -d "$work/out" -i "$work/list-aria") ;;
    esac
    # STRACE=1: system calls counted instead (the times are then the traced ones, not to compare).
    [ -n "${STRACE:-}" ] && cmd=(strace -f -c -o "$work/strace-$tool" "${cmd[@]}")
    /usr/bin/time -f "%e %U %S %M" -o "$work/time" "${cmd[@]}" > "$work/tool.log" 2>&1 \
        || { echo "$tool failed:" >&2; tail -5 "$work/tool.log" >&2; return 1; }
    # The driver's own figure (transfers only, without the process start and end).
    [ "$tool" = ours ] || [ "$tool" = ours2 ] && tail -n 1 "$work/tool.log" >> "$work/log-$tool"
    awk '{ printf "%.3f %.3f %d\n", $1, $2 + $3, $4 }' "$work/time"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-10s %-7s %9s %9s %10s %7s %7s %7s\n' scenario tool wall_s cpu_s peak_MiB wall/c cpu/c mem/c
for sc in "${scenarios[@]}"; do
    count=${sc%%x*}; rest=${sc#*x}; mib=${rest%@*}; c=${rest#*@}
    prepare "$count" "$mib"
    declare -A W=() U=() M=()
    for tool in "${tools[@]}"; do : > "$work/samples-$tool"; done
    for _ in $(seq "$runs"); do
        for tool in "${tools[@]}"; do
            rm -rf "$work/out"; mkdir -p "$work/out"
            measure "$tool" "$c" >> "$work/samples-$tool"
            check "$count" "$mib"
        done
    done
    rm -rf "$work/out"; mkdir -p "$work/out"
    for tool in "${tools[@]}"; do
        W[$tool]=$(awk '{print $1}' "$work/samples-$tool" | median)
        U[$tool]=$(awk '{print $2}' "$work/samples-$tool" | median)
        M[$tool]=$(awk '{print $3}' "$work/samples-$tool" | median)
    done
    for tool in "${tools[@]}"; do
        awk -v sc="$sc" -v t="$tool" -v w="${W[$tool]}" -v u="${U[$tool]}" -v m="${M[$tool]}" \
            -v cw="${W[curl]}" -v cu="${U[curl]}" -v cm="${M[curl]}" 'BEGIN {
            printf "%-10s %-7s %9.2f %9.2f %10.1f %7.2f %7.2f %7.2f\n", sc, t, w, u, m / 1024, w / cw, (cu > 0 ? u / cu : 0), m / cm }'
    done
    if [ -n "${SAMPLES:-}" ]; then   # every run, in the order taken: wall cpu peak_KiB
        for tool in "${tools[@]}"; do
            echo "  $tool: $(tr '\n' ';' < "$work/samples-$tool")"
            [ -f "$work/log-$tool" ] && { sed 's/^/    /' "$work/log-$tool"; rm -f "$work/log-$tool"; }
        done
    fi
    if [ -n "${STRACE:-}" ]; then   # the last run's counts per tool
        for tool in "${tools[@]}"; do echo "  strace -f -c, $tool:"; head -n 12 "$work/strace-$tool"; tail -n 1 "$work/strace-$tool"; done
    fi
    # The served files of this scenario are not needed any more.
    rm -f "$work/www"/f"$mib"-*.bin "$work/www/src-$mib"
    unset W U M
done
