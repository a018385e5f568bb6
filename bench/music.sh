#!/usr/bin/env bash
# Times the render of the whole soundtrack by the music shader for each music texture
# size, cold (no shader cache), and prints the real-time factor against the 188 s song.
# Usage: bench/music.sh [BUILD_DIR]   (default build/linux; takes minutes per size on llvmpipe)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build/linux}
song_seconds=188

[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -G Ninja -DLUMENFALLS_TESTS=OFF > /dev/null
cmake --build "$build" --target lumenfalls-capture > /dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The compile at the first draw belongs to the render time a user waits for.
export MESA_SHADER_CACHE_DISABLE=true
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}

rows=()
gl=""
for size in 128 256 512 1024; do
  echo "rendering with N = $size ..." >&2
  if ! "$build/lumenfalls-capture" --audio-only "$work/song.wav" --sfx-size "$size" \
       > "$work/log" 2> "$work/err"; then
    cat "$work/err" >&2
    echo "bench/music: the render with N = $size failed" >&2
    exit 1
  fi
  # The log's first line names the GL implementation; the GLSL version follows it unbroken.
  [ -n "$gl" ] || gl=$(head -n 1 "$work/log" | sed 's/GLSL version */, GLSL /')
  # "... wrote F: FRAMES sample frames (AUDIO s of audio) in SECONDS s, ..."
  summary=$(tail -n 1 "$work/err")
  read -r frames audio seconds < <(sed -E 's/.*: ([0-9]+) sample frames \(([0-9.]+) s of audio\) in ([0-9.]+) s,.*/\1 \2 \3/' \
    <<< "$summary")
  [[ $frames =~ ^[0-9]+$ ]] || { echo "bench/music: cannot read \"$summary\"" >&2; exit 1; }
  rows+=("$(awk -v n="$size" -v f="$frames" -v a="$audio" -v s="$seconds" -v song="$song_seconds" \
    'BEGIN { printf "%6d %8d %10.2f %10.1f %12.2f", n, f / (n * n), a, s, song / s }')")
  rm -f "$work/song.wav"
done

echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "GL:      $gl"
echo "render of the whole song, shader cache off; factor = $song_seconds s / render seconds"
printf "%6s %8s %10s %10s %12s\n" N blocks "audio (s)" "render (s)" "x real time"
printf "%s\n" "${rows[@]}"
