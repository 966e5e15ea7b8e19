#!/usr/bin/env bash
# Serves the browser build (build-web/, made by the README's third command) on this machine only:
#   bash scripts/serve-web.sh [PORT]     then open http://127.0.0.1:PORT/ (default 8080)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
port=${1:-8080}
[ -f "$root/build-web/holdline.wasm" ] || { echo "serve-web: build it first (the README's third command)" >&2; exit 1; }
echo "serve-web: http://127.0.0.1:$port/" >&2
exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$root/build-web"
