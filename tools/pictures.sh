#!/usr/bin/env bash
# Remakes every picture in docs/ with lumenfalls-capture, headless (no display needed).
# Usage: tools/pictures.sh [BUILD_DIR]   (default build/linux; configured and built as needed,
# so on a fresh machine run tools/setup.sh first for the packages)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build/linux}
docs=$top/docs

[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -G Ninja -DLUMENFALLS_TESTS=OFF > /dev/null
cmake --build "$build" --target lumenfalls-capture > /dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs lumenfalls-capture; its messages are shown only when it fails.
capture() {
  SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} "$build/lumenfalls-capture" "$@" \
    > "$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
}

# One picture: the arguments of lumenfalls-capture; the last one names the file in docs/.
picture() {
  local file=${*: -1}
  capture "${@:1:$#-1}" --png "$docs/$file"
  echo "docs/$file"
}

# The loading screen: at the start, wings swung, flat again, at the end of loading.
for progress in 0 0.25 0.5 0.75; do
  picture --loading "$progress" --size 640x360 "loading-$progress.png"
done

# Further pictures: add one `picture ... FILE.png` line each below this one.

# Each scene at three moments of its interval through the whole pass chain, 640x360, in
# one run that builds the passes once; then the emblem scene, which the timeline never
# shows, at three of its own times.
# The moments are this script's choice, three in each of the first six intervals (one
# per scene); the file names take the scene's file name from the program's scene table.
moments=("7 20 29.5" "36 50 64" "70 80 91" "96 108 121" "125.2 129.8 133.5" "145.3 147.6 150")
mapfile -t sceneFiles < <("$build/lumenfalls-capture" --list-scenes | cut -f3)
stills=()
files=()
for k in 0 1 2 3 4 5; do
  name=${sceneFiles[$k]}
  for moment in ${moments[$k]}; do
    stills+=(--frame "$moment" --png "$docs/scene-$name-$moment.png")
    files+=("docs/scene-$name-$moment.png")
  done
done
capture --size 640x360 "${stills[@]}"
stills=()
for moment in 5 7 8.5; do
  stills+=(--time "$moment" --png "$docs/scene-emblem-$moment.png")
  files+=("docs/scene-emblem-$moment.png")
done
capture --size 640x360 --program emblem "${stills[@]}"
printf '%s\n' "${files[@]}"

# The seven greeting emblems, large.
bash "$top/tools/emblemsheet.sh" "$build" "$docs/greeting-emblems.png" > /dev/null
echo "docs/greeting-emblems.png"

# The contact sheet of the frame: one moment of each of the ten scene intervals through
# the whole pass chain at 640x360, the debug display on in "Branch II", and the opening
# card in the first. Each frame is drawn into a temporary folder first.
frames=$work/frames
mkdir "$frames"
moments=(12 45 80 105 135 147.5 153 159 165 178)
# The labels are the Scene box names, read from the program's own scene table.
mapfile -t names < <("$build/lumenfalls-capture" --list-scenes | cut -f4)
arguments=()
for k in 0 1 2 3 4 5 6 7 9; do
  arguments+=(--frame "${moments[$k]}" --png "$frames/$k.png")
done
capture --size 640x360 "${arguments[@]}"
capture --size 640x360 --debug-display --frame "${moments[8]}" --png "$frames/8.png"
labelled=()
for k in 0 1 2 3 4 5 6 7 8 9; do
  labelled+=(-label "${names[$k]}, ${moments[$k]} s" "$frames/$k.png")
done
montage -font DejaVu-Sans -background '#202020' -fill '#e0e0e0' -pointsize 14 -depth 8 "${labelled[@]}" \
  -tile 2x5 -geometry 480x270+6+6 "$docs/frame-sheet.png"
echo "docs/frame-sheet.png"

# The font chart: every glyph and every string of the packed font (symbols: rshort,
# rfloat, dbox, dlinesegment, stroke, smoothmin, dglyph, dstring, dint).
picture --shader "$top/tools/fontchart.frag" --font --with rshort --with rfloat --with dbox \
  --with dlinesegment --with stroke --with smoothmin --with dglyph --with dstring --with dint \
  --size 1240x860 font-chart.png
