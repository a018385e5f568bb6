#!/usr/bin/env bash
# Renders the sheet of the seven greeting emblems of the Greetings scene large into a PNG:
# the scene's source with its main renamed, followed by the sheet's own main
# (tools/emblemsheet.frag), drawn once with lumenfalls-capture --shader.
# Usage: tools/emblemsheet.sh BUILD_DIR OUT.png [TIME]
#   BUILD_DIR  a build folder holding lumenfalls-capture (built here if missing)
#   TIME       the scene time in seconds that moves the fifth emblem (default 2)
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 BUILD_DIR OUT.png [TIME]" >&2
  exit 2
fi
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$1
out=$2
time=${3:-2}

[ -x "$build/lumenfalls-capture" ] || cmake --build "$build" --target lumenfalls-capture > /dev/null
# The scene as it is compiled, its library functions spliced in by the build.
scene=$build/generated/glsl/scenes/greetings.frag

sheet=$(mktemp --suffix=.frag)
trap 'rm -f "$sheet"' EXIT
# Exactly one main in the scene source is expected; stop rather than draw a wrong sheet.
if [ "$(grep -c '^void main()' "$scene")" != 1 ]; then
  echo "$0: glsl/scenes/greetings.frag has no single 'void main()' line" >&2
  exit 1
fi
sed 's/^void main()/void greetingsMain()/' "$scene" > "$sheet"
cat "$top/tools/emblemsheet.frag" >> "$sheet"

SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} "$build/lumenfalls-capture" --shader "$sheet" \
  --time "$time" --size 1400x700 --png "$out" > /dev/null
echo "$out"
