#!/usr/bin/env bash
# Renders the soundtrack headless, prints its measurements (tools/musicstats.py) and
# remakes docs/spectrogram.png with sox.
# Usage: tools/music-report.sh [--wav SONG.wav] [BUILD_DIR]   (default build/linux)
#   --wav SONG.wav  measure an existing render instead of rendering the song again
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
wav=""
if [ "${1:-}" = --wav ]; then
  [ $# -ge 2 ] || { echo "music-report: --wav needs a file" >&2; exit 2; }
  wav=$2
  shift 2
fi
build=${1:-$top/build/linux}

command -v sox > /dev/null || { echo "music-report: sox is missing; run tools/setup.sh test" >&2; exit 1; }

if [ -z "$wav" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -G Ninja -DLUMENFALLS_TESTS=OFF > /dev/null
  cmake --build "$build" --target lumenfalls-capture > /dev/null
  wav=$build/song.wav
  # The capture's log is kept beside the song; its last line tells the render time.
  log=$build/song-capture.log
  if ! SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} "$build/lumenfalls-capture" \
       --audio-only "$wav" > "$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "music-report: the render failed; its log is $log" >&2
    exit 1
  fi
  tail -n 1 "$log"
fi
[ -f "$wav" ] || { echo "music-report: $wav does not exist" >&2; exit 1; }

echo
python3 "$top/tools/musicstats.py" "$wav" "$top/data/score.txt"
echo
sox "$wav" -n spectrogram -o "$top/docs/spectrogram.png" -x 1200 -y 400 \
  -t "Lumenfalls soundtrack" -c "$(basename "$wav")"
echo "song: $wav"
echo "spectrogram: docs/spectrogram.png"
