#!/usr/bin/env bash
# Installs what the browser build needs and the machine lacks (emscripten), and builds the page
# into build-web/site/: index.html, index.HASH.js and index.HASH.wasm (named by their content), the
# whole game from the same sources, with the page's manifest, icons, service worker and notices,
# and nothing else, which is what is published; and build-web/korvela-VERSION-web.zip, the same files with index.html at its root.
#
#   tools/build_web.sh [BUILD_DIR [TARGET...]]      (default: build-web in the repository, all)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/build-web}
targets=("${@:2}")
# What the page is built from has one time stamp: that of the last commit, not of this build.
SOURCE_DATE_EPOCH=$("$root/tools/source_date_epoch.sh")
export SOURCE_DATE_EPOCH

"$root/tools/install_packages.sh" emscripten cmake ninja-build zip

# Debian's emscripten finds its JavaScript modules (acorn) only on Debian's own Node path, which
# another Node on the machine does not look in.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# Optimised for speed: the page's passes are the game's whole cost, and under ASYNCIFY, which
# instruments every function that can reach a yield, the inlined code is smaller than -Oz's too.
if ! log=$(emcmake cmake -S "$root" -B "$out" -G Ninja -DKORVELA_WEB=ON \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE="-O3 -DNDEBUG" 2>&1); then
  echo "$log" >&2
  exit 1
fi
cmake --build "$out" ${targets[@]+--target "${targets[@]}"}
((${#targets[@]} == 0)) || exit 0
site=$out/site
# The program's JavaScript and WebAssembly are named by their content (offline.cmake).
script=$(ls "$site"/index.*.js 2>/dev/null || true)
wasm=$(ls "$site"/index.*.wasm 2>/dev/null || true)
for file in index.html "$(basename "$script")" "$(basename "$wasm")" sw.js THIRD-PARTY-NOTICES \
  THIRD-PARTY-NOTICES.html; do
  [[ -n $file && -s $site/$file ]] || { echo "build_web: $site/$file was not made" >&2; exit 1; }
done
echo "build_web: $site/index.html ($(stat -c %s "$script") bytes of JavaScript," \
  "$(stat -c %s "$wasm") of WebAssembly) and $(ls "$out"/korvela-*-web.zip)"
