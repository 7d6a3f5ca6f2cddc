#!/usr/bin/env bash
# The browser checks: builds the page, installs what they need and the machine lacks (Debian's
# Chromium, Node.js, playwright-core from npm into tests/web/node_modules), serves the page on
# 127.0.0.1 and plays it in headless Chromium against the headless game's pictures.
#
#   tools/test_web.sh [CHECK...]
#
# Uses korvela_render and e2e_map from build/ (made if missing).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(chromium python3)
# A Node.js of the machine's own (not Debian's) serves as well.
command -v node >/dev/null 2>&1 || packages+=(nodejs)
command -v npm >/dev/null 2>&1 || packages+=(npm)
"$root/tools/install_packages.sh" "${packages[@]}"

"$root/tools/build_web.sh" >/dev/null
# The exact versions of the lock file; nothing is downloaded when they are there already.
if [[ ! -f $root/tests/web/node_modules/playwright-core/package.json ]]; then
  (cd "$root/tests/web" && npm ci --no-audit --no-fund --loglevel=error)
fi
if [[ ! -x $root/build/bin/korvela_render || ! -x $root/build/bin/e2e_map ]]; then
  cmake -S "$root" -B "$root/build" -G Ninja >/dev/null
  cmake --build "$root/build" --target korvela_render e2e_map
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The server and the browser are the checks' own children, ended by them; the work folder keeps
# each failed check's trace until the end of the run.
if ! node "$root/tests/web/web_checks.js" "$root/build-web" "$root/build/bin/korvela_render" \
  "$root/build/bin/e2e_map" "$work" "$@"; then
  for trace in "$work"/*/trace.txt; do
    [[ -f $trace ]] || continue
    echo "--- $(basename "$(dirname "$trace")"): the page's trace (last lines)"
    tail -n 20 "$trace"
  done
  exit 1
fi
