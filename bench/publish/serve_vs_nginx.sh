#!/bin/sh
# ravelto-publish serve against nginx serving the export tree of the same
# store, both measured with ApacheBench in one run, with and without
# keep-alive. Prints answers per second, failed requests and the ratios.
#
#   bench/publish/serve_vs_nginx.sh [PUBLISH] [REQUESTS] [CLIENTS...]
#
# PUBLISH defaults to build/release/tools/publish/ravelto-publish, REQUESTS
# to 20000, CLIENTS to "16 64 256". Needs nginx and ab (apache2-utils); both
# servers log each request to a file. SERVE_OPTIONS, when set, are added to
# the serve command line (--threads N, say).
set -eu

publish=${1:-build/release/tools/publish/ravelto-publish}
requests=${2:-20000}
[ $# -gt 2 ] && shift 2 && clients="$*" || clients="16 64 256"
for tool in nginx ab "$publish"; do
    command -v "$tool" >/dev/null 2>&1 || { echo "missing: $tool" >&2; exit 2; }
done

work=$(mktemp -d)
# nginx reads the tree as its worker user.
chmod 755 "$work"
servePid=
nginxPid=
finish() {
    [ -n "$servePid" ] && kill "$servePid" 2>/dev/null && wait "$servePid" 2>/dev/null
    [ -n "$nginxPid" ] && kill "$nginxPid" 2>/dev/null && wait "$nginxPid" 2>/dev/null
    rm -rf "$work"
}
trap finish EXIT INT TERM

freePort() {
    python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Two versions of 40 files each, most of them shared, as a release looks.
store=$work/store
printf '{"releases":[{"version":"1.0","name":"Bench 1.0"},{"version":"2.0","name":"Bench 2.0"}]}' \
    >"$work/releases.json"
mkdir -p "$store"
mv "$work/releases.json" "$store/"
for version in 1.0 2.0; do
    mkdir -p "$store/$version/sounds"
    for i in $(seq 1 40); do
        head -c $((i * 1000)) /dev/zero | tr '\0' "$(printf "\\$(printf %o $((65 + i % 26)))")" \
            >"$store/$version/sounds/tone $i.mp3"
    done
    printf 'main %s' "$version" >"$store/$version/Ravelto.exe"
done

# Ports of the same length keep the answers of the same length.
nginxPort=$(freePort)
servePort=$(freePort)
while [ ${#servePort} -ne ${#nginxPort} ]; do servePort=$(freePort); done

"$publish" export "$store" "$work/tree" --base-url "http://127.0.0.1:$nginxPort" >/dev/null
mkdir -p "$work/nginx/logs"
cat >"$work/nginx/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/logs/error.log;
events { worker_connections 4096; }
http {
    access_log $work/nginx/logs/access.log;
    client_body_temp_path $work/nginx/body;
    proxy_temp_path $work/nginx/proxy;
    fastcgi_temp_path $work/nginx/fastcgi;
    uwsgi_temp_path $work/nginx/uwsgi;
    scgi_temp_path $work/nginx/scgi;
    include $work/tree/nginx-server.conf;
}
CONF
nginx -p "$work/nginx" -c "$work/nginx/nginx.conf" -g 'daemon off;' &
nginxPid=$!
"$publish" serve "$store" --listen "127.0.0.1:$servePort" ${SERVE_OPTIONS:-} >"$work/serve.log" 2>&1 &
servePid=$!

path=/Down/swupdate/t/pc/v/1.0
for port in "$nginxPort" "$servePort"; do
    tries=0
    until curl -sf "http://127.0.0.1:$port$path" >/dev/null; do
        tries=$((tries + 1))
        [ $tries -lt 100 ] || { echo "no server on port $port" >&2; cat "$work/nginx/logs/error.log" "$work/serve.log" >&2; exit 1; }
        sleep 0.1
    done
done
echo "answer of $(curl -s "http://127.0.0.1:$servePort$path" | wc -c) bytes, $requests requests per run"

# "rate failed" of one ab run.
measure() {
    out=$(ab -q -r $1 -n "$requests" -c "$2" "http://127.0.0.1:$3$path" 2>&1) || true
    rate=$(printf '%s\n' "$out" | awk '/^Requests per second/ {print $4}')
    failed=$(printf '%s\n' "$out" | awk '/^Failed requests/ {print $3}')
    non2xx=$(printf '%s\n' "$out" | awk '/^Non-2xx responses/ {print $3}')
    detail=$(printf '%s\n' "$out" | awk '/\(Connect: / {print}' | tr -s ' ')
    echo "${rate:-0} ${failed:-?}${non2xx:+/non-2xx $non2xx}${detail:+ [$detail]}"
}

printf '%-11s %7s %12s %-18s %12s %-18s %6s\n' mode clients nginx/s failed serve/s failed ratio
for keep in "" -k; do
    for c in $clients; do
        set -- $(measure "$keep" "$c" "$nginxPort")
        nginxRate=$1; shift; nginxFailed="$*"
        set -- $(measure "$keep" "$c" "$servePort")
        serveRate=$1; shift; serveFailed="$*"
        ratio=$(awk -v s="$serveRate" -v n="$nginxRate" 'BEGIN { printf "%.2f", (n > 0 ? s / n : 0) }')
        printf '%-11s %7s %12s %-18s %12s %-18s %6s\n' "${keep:-no-keep}" "$c" "$nginxRate" "$nginxFailed" \
            "$serveRate" "$serveFailed" "${ratio}x"
    done
done
