#!/usr/bin/env bash
# Remakes every picture in docs/ with lumenfalls-picture, headless (no display needed).
# Usage: tools/pictures.sh [BUILD_DIR]   (default build/linux; configured and built as needed,
# so on a fresh machine run tools/setup.sh first for the packages)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build/linux}
docs=$top/docs

[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -G Ninja -DLUMENFALLS_TESTS=OFF > /dev/null
cmake --build "$build" --target lumenfalls-picture > /dev/null

# One picture: the arguments of lumenfalls-picture; the last one names the file in docs/.
picture() {
  local file=${*: -1}
  SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} "$build/lumenfalls-picture" "${@:1:$#-1}" \
    --out "$docs/$file" > /dev/null
  echo "docs/$file"
}

# The loading screen: at the start, wings swung, flat again, at the end of loading.
for progress in 0 0.25 0.5 0.75; do
  picture --loading "$progress" --size 640x360 "loading-$progress.png"
done

# Further pictures: add one `picture ... FILE.png` line each below this one.

# The font chart: every glyph and every string of the packed font (symbols: rshort,
# rfloat, dbox, dlinesegment, stroke, smoothmin, dglyph, dstring, dint).
picture --shader "$top/tools/fontchart.frag" --font --with 21 --with 19 --with 3 --with 11 \
  --with 24 --with 23 --with 9 --with 13 --with 10 --size 1240x860 font-chart.png
