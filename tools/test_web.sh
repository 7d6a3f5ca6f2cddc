#!/usr/bin/env bash
# The browser checks: builds the page, installs what they need and the machine lacks (Debian's
# Chromium, Firefox ESR and WebKitGTK's WebDriver with its MiniBrowser, Xvfb, Node.js,
# playwright-core and puppeteer-core from npm into tests/web/node_modules), tests the page's rests
# in Node, serves the page's folder on 127.0.0.1 and plays it in every engine side by side
# (Chromium and Firefox headless, WebKit's MiniBrowser on an Xvfb of its own), against the headless
# game's pictures. A second build of the page, build-web/variant/, is what the deploy checks copy
# over a served copy of the first.
#
#   tools/test_web.sh [--engine chromium|firefox|webkit] [CHECK...]
#
# Uses korvela_render and e2e_map from build/ (made if missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

engines=(chromium firefox webkit)
if [[ ${1:-} == --engine ]]; then
  engines=("$2")
  shift 2
fi

packages=(chromium firefox-esr webkit2gtk-driver xvfb python3 unzip)
# A Node.js of the machine's own (not Debian's) serves as well.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
"$root/tools/install_packages.sh" "${packages[@]}"

"$root/tools/build_web.sh" >/dev/null
"$root/tools/build_web.sh" "$root/build-web" korvela_web_variant_site >/dev/null
node "$root/tests/web/rests_test.js" "$root/src/platform/web/rests.js"
# The exact versions of the lock file; nothing is downloaded when they are there already.
# puppeteer-core downloads no browser of its own; the variable keeps it so should that change.
# npm's cache and logs stay in the build folder, out of the user's home.
if [[ ! -f $root/tests/web/node_modules/playwright-core/package.json ||
      ! -f $root/tests/web/node_modules/puppeteer-core/package.json ]]; then
  (cd "$root/tests/web" && PUPPETEER_SKIP_DOWNLOAD=1 npm_config_cache=$root/build-web/npm-cache \
    npm ci --no-audit --no-fund --loglevel=error)
fi
# The offline check compares the page's icon with the desktop's, drawn by korvela_icon.
if [[ ! -x $root/build/bin/korvela_render || ! -x $root/build/bin/e2e_map ||
      ! -f $root/build/korvela.png ]]; then
  cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
  cmake --build "$root/build" --target korvela_render e2e_map korvela_icon
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Each engine's checks are a process of their own, with their own server and browser, its
# children, which it ends; the work folder keeps each failed check's trace until the end of the
# run. Their reports are printed one after the other once both are done. Each engine's browsers
# have a home of their own there too: their profiles, crash reports, settings caches and
# download folders never reach the real user's.
pids=()
for engine in "${engines[@]}"; do
  home=$work/home-$engine
  mkdir -p "$work/$engine" "$home/.config" "$home/.cache" "$home/.local/share"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CACHE_HOME=$home/.cache \
    XDG_DATA_HOME=$home/.local/share node "$root/tests/web/web_checks.js" "--engine=$engine" \
    "$root/build-web/site" "$root/build/bin/korvela_render" "$root/build/bin/e2e_map" \
    "$work/$engine" "$@" \
    >"$work/$engine.log" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!engines[@]}"; do
  engine=${engines[$i]}
  status=0
  wait "${pids[$i]}" || status=$?
  echo "=== the page in $engine"
  cat "$work/$engine.log"
  if ((status != 0)); then
    failed=1
    for trace in "$work/$engine"/*/trace.txt; do
      [[ -f $trace ]] || continue
      echo "--- $engine $(basename "$(dirname "$trace")"): the page's trace (last lines)"
      tail -n 20 "$trace"
    done
  fi
done
exit "$failed"
