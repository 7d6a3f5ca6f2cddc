#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; the arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/setup.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$root/build" --target korvela
exec "$root/build/bin/korvela" "$@"
