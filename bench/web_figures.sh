#!/usr/bin/env bash
# The browser page's figures: sizes, the time of a build from nothing, and (bench/web_figures.js)
# copies per second and CPU use in headless Chromium, at the page's sizes too.
#
#   bench/web_figures.sh [--engine chromium|webkit] [SECONDS]
#
# With --engine webkit, the CPU use of the page in WebKit beside a bare page in WebKit
# (bench/web_figures_webkit.js) instead of Chromium's figures.
#
# The machine's other work moves the figures: run it pinned to cores that are free, such as
# `taskset -c 6,7 bench/web_figures.sh`.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
engine=chromium
if [[ ${1:-} == --engine ]]; then
  engine=$2
  shift 2
fi
"$root/tools/test_web.sh" --engine "$engine" title_menu >/dev/null   # installs and builds what is needed
fresh=$(mktemp -d)
server_pid=""
trap 'rm -rf "$fresh"; [[ -n $server_pid ]] && kill "$server_pid"' EXIT
start=$(date +%s.%N)
"$root/tools/build_web.sh" "$fresh/build-web" >/dev/null
end=$(date +%s.%N)
# The program's files are named by their content.
js_file=$(ls "$fresh"/build-web/site/index.*.js)
wasm_file=$(ls "$fresh"/build-web/site/index.*.wasm)
js=$(stat -c %s "$js_file")
wasm=$(stat -c %s "$wasm_file")
printf 'build from nothing: %.1f s on %d cores\n' "$(echo "$end - $start" | bc)" "$(nproc)"
printf 'index.js %d bytes, index.wasm %d bytes, together %d bytes (%.1f KB; gzip: %d)\n' \
  "$js" "$wasm" $((js + wasm)) "$(echo "($js + $wasm) / 1024" | bc -l)" \
  "$(cat "$js_file" "$wasm_file" | gzip -9 | wc -c)"

port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')
python3 -m http.server --bind 127.0.0.1 --directory "$root/build-web/site" "$port" >/dev/null 2>&1 &
server_pid=$!
sleep 0.5
# The browser has a home of its own, as in the page's checks, so none of it reaches the user's.
export HOME=$fresh/home XDG_CONFIG_HOME=$fresh/home/.config XDG_CACHE_HOME=$fresh/home/.cache \
  XDG_DATA_HOME=$fresh/home/.local/share
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME"
case $engine in
  chromium) node "$root/bench/web_figures.js" "http://127.0.0.1:$port/index.html" "${1:-5}" ;;
  webkit) node "$root/bench/web_figures_webkit.js" "http://127.0.0.1:$port/index.html" "${1:-5}" ;;
  *) echo "web_figures: no such engine: $engine" >&2; exit 1 ;;
esac
