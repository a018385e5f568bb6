#!/usr/bin/env bash
# Lumenfalls in the browser: installs what is missing (Debian's emscripten), builds the
# page into build/web (index.html, lumenfalls.js, lumenfalls.wasm: a static folder that
# any web server can host) and serves it on this machine, printing the address.
# Usage: tools/web.sh [PORT]   serve on PORT (default 8000) until Ctrl+C
#        tools/web.sh build    only build
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
what=${1:-8000}

source "$top/tools/packages.sh"
install_missing emscripten cmake ninja-build python3

# The build's CMake files stay apart from the page's folder.
emcmake cmake -S "$top" -B "$top/build/emscripten" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DLUMENFALLS_WEB_OUTPUT="$top/build/web" > /dev/null
cmake --build "$top/build/emscripten"
[ "$what" = build ] && exit 0

port=$what
echo "Lumenfalls is served at http://127.0.0.1:$port/ (Ctrl+C stops the server)"
cd "$top/build/web"
exec python3 -m http.server --bind 127.0.0.1 "$port"
