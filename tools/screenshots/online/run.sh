#!/bin/bash
# Starts a local vesk-server and windowed clients, each on its own Xvfb display, driven by
# the scripts beside this file; screenshots land in the working directory.
#   tools/screenshots/online/run.sh A:a_host.script B:b_guest.script C:c_watch.script:50
#   SERVER_ARGS="--settings tools/screenshots/online/server-settings.json" \
#     tools/screenshots/online/run.sh D:d_arabic.script E:e_english.script
# Each argument is NAME:SCRIPT[:DELAY-SECONDS]. BUILD (default build-test) names the build.
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${BUILD:-build-test}" && pwd)
port=${PORT:-47941}
run=$(mktemp -d)
"$build/server/vesk-server" --port "$port" --db "$run/server.db" ${SERVER_ARGS:-} > "$run/server.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
sleep 1.5
client() {  # name script
  ASAN_OPTIONS=detect_leaks=0 timeout "${LIMIT:-600}" xvfb-run -a -s "-screen 0 1920x1080x24" \
    "$build/scenes/vesk" --data-dir "$run/$1" \
    --set ws_host=127.0.0.1:$port --set api_host=127.0.0.1:$port --set ws_scheme=ws --set api_scheme=http \
    --script "$here/$2" > "$run/$1.log" 2>&1
  echo "$1 exit $?" >> "$run/results"
}
pids=()
for arg in "$@"; do
  IFS=: read -r name script delay <<< "$arg"
  (sleep "${delay:-0}"; client "$name" "$script") &
  pids+=($!)
done
wait "${pids[@]}"
cat "$run/results"
echo "logs in $run"
