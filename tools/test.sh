#!/usr/bin/env bash
# Installs what is missing, builds everything and runs the whole test suite, the real window's
# end-to-end run under Xvfb included.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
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
