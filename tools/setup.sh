#!/usr/bin/env bash
# Installs the Debian packages that are missing (and only those), then configures
# and builds the demo. Usage: tools/setup.sh demo|test
# "demo" builds the Linux program; "test" also installs the test tools (Slurm and munge
# among them, for a one-node cluster that the farm test starts itself), builds the
# tests, cross-builds the Windows program, which the wine tests run, and builds the web
# page (build/web), which the web tests run in headless Chromium.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
what=${1:-demo}

# ffmpeg: lumenfalls-capture records the demo into video files with it; zlib compresses
# its PNG pictures.
packages=(g++ cmake ninja-build pkg-config python3 libgl-dev libgl1-mesa-dri libegl-mesa0
          libsdl2-dev libgtk-3-dev libasound2-dev zlib1g-dev ffmpeg)
if [ "$what" = test ]; then
  packages+=(libgtest-dev libgmock-dev xvfb xauth xdotool x11-utils imagemagick tmux glslang-tools clang-format
             g++-mingw-w64-x86-64 mingw-w64 wine wine64 sox emscripten chromium
             slurmctld slurmd slurm-client munge)
  # Node.js and npm drive Chromium in the web tests; a machine may have them from elsewhere.
  command -v node > /dev/null || packages+=(nodejs)
  command -v npm > /dev/null || packages+=(npm)
fi

source "$top/tools/packages.sh"
install_missing "${packages[@]}"

if [ "$what" = test ]; then
  cmake -S "$top" -B "$top/build/windows" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" > /dev/null
  cmake --build "$top/build/windows"
  bash "$top/tools/web.sh" build
  # The web tests' packages exactly as the lock file pins them; no browser is downloaded.
  if ! cmp -s "$top/tests/web/package-lock.json" "$top/tests/web/node_modules/.package-lock.json.ci"; then
    npm ci --prefix "$top/tests/web" --no-audit --no-fund
    cp "$top/tests/web/package-lock.json" "$top/tests/web/node_modules/.package-lock.json.ci"
  fi
  cmake -S "$top" -B "$top/build/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DLUMENFALLS_TESTS=ON -DLUMENFALLS_WINDOWS_EXE="$top/build/windows/lumenfalls.exe" \
        -DLUMENFALLS_WEB_PAGE="$top/build/web" > /dev/null
else
  cmake -S "$top" -B "$top/build/linux" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DLUMENFALLS_TESTS=OFF > /dev/null
fi
cmake --build "$top/build/linux"
