#!/usr/bin/env bash
# Renders the soundtrack headless, prints its measurements (tools/musicstats.py) and
# remakes docs/spectrogram.png with sox.
# Usage: tools/music-report.sh [--wav SONG.wav | --from S --to S] [BUILD_DIR]   (default build/linux)
#   --wav SONG.wav   measure an existing render of the whole song instead of rendering it
#   --from S --to S  render and measure only the span from S to S seconds (the blocks that
#                    cover it, a minute or two on llvmpipe), into BUILD_DIR/part.wav; the
#                    spectrogram of the whole song is left as it is
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
wav="" from="" to=""
while [ $# -gt 0 ]; do
  case $1 in
    --wav|--from|--to)
      [ $# -ge 2 ] || { echo "music-report: $1 needs a value" >&2; exit 2; }
      case $1 in --wav) wav=$2 ;; --from) from=$2 ;; --to) to=$2 ;; esac
      shift 2 ;;
    -*) echo "music-report: unknown option $1" >&2; exit 2 ;;
    *) break ;;
  esac
done
if [ -n "$from$to" ] && { [ -z "$from" ] || [ -z "$to" ] || [ -n "$wav" ]; }; then
  echo "music-report: give --from and --to together, and not with --wav" >&2
  exit 2
fi
build=${1:-$top/build/linux}

command -v sox > /dev/null || { echo "music-report: sox is missing; run tools/setup.sh test" >&2; exit 1; }

# The statistics read the score with the build's packer.
[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -G Ninja -DLUMENFALLS_TESTS=OFF > /dev/null
cmake --build "$build" --target hosttools/packscore > /dev/null
if [ -z "$wav" ]; then
  cmake --build "$build" --target lumenfalls-capture > /dev/null
  span=()
  if [ -n "$from" ]; then
    wav=$build/part.wav
    span=(--from "$from" --to "$to")
  else
    wav=$build/song.wav
  fi
  # The capture's log is kept beside the song; its last line tells the render time.
  log=${wav%.wav}-capture.log
  if ! SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} "$build/lumenfalls-capture" \
       --audio-only "$wav" "${span[@]}" > "$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "music-report: the render failed; its log is $log" >&2
    exit 1
  fi
  tail -n 1 "$log"
fi
[ -f "$wav" ] || { echo "music-report: $wav does not exist" >&2; exit 1; }

echo
python3 "$top/tools/musicstats.py" --start "${from:-0}" --packer "$build/hosttools/packscore" "$wav" \
  "$top/data/score.txt"
echo
if [ -n "$from" ]; then
  echo "span: $wav ($from to $to s)"
  exit 0
fi
sox "$wav" -n spectrogram -o "$top/docs/spectrogram.png" -x 1200 -y 400 \
  -t "Lumenfalls soundtrack" -c "$(basename "$wav")"
echo "song: $wav"
echo "spectrogram: docs/spectrogram.png"
