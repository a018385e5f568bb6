#!/usr/bin/env bash
# Capture speed on this machine's GL: frames per second of lumenfalls-capture at
# 320x180 and 1280x720, at a cheap moment (Branch, 80 s) and a costly one (Forest
# Inside, 45 s), into a folder of PNGs and into an .mkv, with and without the
# overlapped read-back; then the soundtrack's render speed as a real-time factor.
# Usage: bench/capture.sh [BUILD_DIR] [CHEAP_FRAMES] [COSTLY_FRAMES]
#        (default build/linux, 30 and 2 frames; the costly 1280x720 frames take
#        about 20 s each on two llvmpipe threads)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build/linux}
cheap_frames=${2:-30}
costly_frames=${3:-2}

[ -f "$build/CMakeCache.txt" ] || cmake -S "$top" -B "$build" -G Ninja -DLUMENFALLS_TESTS=OFF > /dev/null
cmake --build "$build" --target lumenfalls-capture > /dev/null
capture=$build/lumenfalls-capture
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs one capture; prints its frames per second from the summary line
# "... N frames of WxH from T s (D s of demo) in S s, F frames per second".
fps_of() {
  "$capture" "$@" > "$work/log" 2> "$work/err" || { cat "$work/err" >&2; exit 1; }
  sed -nE 's/.* in [0-9.]+ s, ([0-9.]+) frames per second$/\1/p' "$work/err" | tail -n 1
}

# The first draw of each program compiles it (the shader cache keeps it after): one
# still at each moment first, so the figures are the frames alone.
"$capture" --png "$work/warm-80.png" --frame 80 --png "$work/warm-45.png" --frame 45 --size 64x36 \
  > /dev/null 2>&1

echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "frames per second at 60 fps of demo time, FSAA 36, soundtrack muted (its render is apart)"
printf "%-10s %-24s %8s %10s %10s %12s\n" size moment frames folder mkv "mkv no-ovl."
for size in 320x180 1280x720; do
  for entry in "80|Branch, 80 s|$cheap_frames" "45|Forest Inside, 45 s|$costly_frames"; do
    IFS='|' read -r from name frames <<< "$entry"
    to=$(awk -v f="$from" -v n="$frames" 'BEGIN { printf "%.6f", f + (n - 0.5) / 60 }')
    common=(--size "$size" --fps 60 --from "$from" --to "$to" --mute)
    folder=$(fps_of --out "$work/frames" "${common[@]}")
    mkv=$(fps_of --out "$work/video.mkv" "${common[@]}")
    plain=$(fps_of --out "$work/video.mkv" "${common[@]}" --no-overlap)
    printf "%-10s %-24s %8d %10s %10s %12s\n" "$size" "$name" "$frames" "$folder" "$mkv" "$plain"
    rm -rf "$work/frames" "$work/video.mkv"
  done
done

# The soundtrack: the blocks that cover 60 to 66 s (two blocks of 512 x 512 sample
# frames, 11.9 s of music), shader cache as it is.
echo
echo "soundtrack render, --sfx-size 512, blocks covering 60-66 s:"
"$capture" --audio-only "$work/span.wav" --from 60 --to 66 > /dev/null 2> "$work/err" ||
  { cat "$work/err" >&2; exit 1; }
tail -n 1 "$work/err" | sed 's/^lumenfalls-capture: /  /'
