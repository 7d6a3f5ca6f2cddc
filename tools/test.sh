#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite, the real window's
# end-to-end run under Xvfb included.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# No check touches the user's home: every game, browser, wine and window manager here has one of
# its own. The home's listing, three levels deep, is taken before anything runs and compared at
# the end, which names whatever appeared or went.
home_listing() { find "$HOME" -mindepth 1 -maxdepth 3 2>/dev/null | LC_ALL=C sort; }
home_before=$(home_listing)

"$root/tools/setup.sh"
# The includes point down the order of the folders: read from the sources, before any build.
"$root/tools/check_layers.sh"
# shellcheck source=tools/jobs.sh
. "$root/tools/jobs.sh"

cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVELA_PACKAGE_TESTS=ON >/dev/null
cmake --build "$root/build"
ctest --test-dir "$root/build" --output-on-failure -j "$jobs" -E '^(e2e\.|package\.deb$)'
ctest --test-dir "$root/build" --output-on-failure -j "$window_jobs" -R '^e2e\.'

# The Debian package: made by CPack, checked by lintian, installed into this machine with apt-get,
# started under Xvfb from /usr/games and removed again.
ctest --test-dir "$root/build" --output-on-failure -R '^package\.deb$'

# The browser page: built with emscripten and played in headless Chromium and Firefox ESR against
# the headless game's pictures (it installs emscripten, both browsers, playwright-core and
# puppeteer-core where they are missing).
"$root/tools/test_web.sh"

# The Windows program: cross-built with mingw-w64 (SDL2 built once and kept in build-windows/),
# then checked under wine in private X servers, one check at a time.
"$root/tools/test_windows.sh"

# The same suite again under AddressSanitizer with UndefinedBehaviorSanitizer and under
# ThreadSanitizer, then a minute of fuzzing the headless game; any report fails the run.
"$root/tools/sanitize.sh"
"$root/tools/fuzz.sh" 60

# The package, the page and the Windows zip built again from two clones in different folders of
# the last commit must be the same byte for byte (the second clone builds SDL2 for Windows anew).
"$root/tools/check_reproducible.sh"

home_after=$(home_listing)
if [[ $home_after != "$home_before" ]]; then
  echo "test: the suite changed the user's home, $HOME:" >&2
  diff <(echo "$home_before") <(echo "$home_after") |
    sed -n 's/^> /  appeared: /p; s/^< /  went: /p' >&2
  exit 1
fi
echo "test: every step passed, and the user's home is as it was"
