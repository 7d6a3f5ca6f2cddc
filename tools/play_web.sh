#!/usr/bin/env bash
# Builds the browser page (installing what is missing) and serves its folder, build-web/site/, and
# nothing else of the build, on 127.0.0.1, on a free port, until Ctrl+C.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/tools/build_web.sh"
"$root/tools/install_packages.sh" python3
port=$(python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')
echo "play_web: open http://127.0.0.1:$port/ in a browser; Ctrl+C here stops the server"
# Only this machine can reach the page: the server listens on 127.0.0.1 alone.
exec python3 -m http.server --bind 127.0.0.1 --directory "$root/build-web/site" "$port"
