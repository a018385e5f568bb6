#!/usr/bin/env bash
# Times the render of the whole soundtrack by the music shader for each music texture
# size, cold (no shader cache), and prints the real-time factor against the 188 s song.
# Given a second build (of another commit), renders with both, alternating which goes
# first at each size so that a change in the machine's load falls on both alike, and
# prints both factors, their ratio and how many samples of the two songs differ.
# Usage: bench/music.sh [--sizes "512 1024"] [--keep DIR] [BUILD_DIR [OTHER_BUILD_DIR]]
#        (default sizes 128 256 512 1024, default build build/linux; minutes per size;
#        --keep leaves each song in DIR as song-N-A.wav and song-N-B.wav)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
sizes="128 256 512 1024"
keep=""
while [ $# -gt 0 ]; do
  case $1 in
    --sizes) sizes=$2; shift 2 ;;
    --keep) keep=$2; shift 2; mkdir -p "$keep" ;;
    *) break ;;
  esac
done
builds=("${1:-$top/build/linux}")
[ -z "${2:-}" ] || builds+=("$2")
song_seconds=188

# This tree's build is configured when missing; the other one must be a build folder.
[ -f "${builds[0]}/CMakeCache.txt" ] ||
  cmake -S "$top" -B "${builds[0]}" -G Ninja -DLUMENFALLS_TESTS=OFF > /dev/null
for build in "${builds[@]}"; do
  [ -f "$build/CMakeCache.txt" ] || { echo "bench/music: $build is not a build folder" >&2; exit 2; }
  cmake --build "$build" --target lumenfalls-capture > /dev/null
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The compile at the first draw belongs to the render time a user waits for.
export MESA_SHADER_CACHE_DISABLE=true
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}

gl=""
# render BUILD_INDEX N: renders the song into $work/song-INDEX.wav and sets frames,
# seconds, cpu (processor seconds of the process, all its threads: the work, whatever
# the others on the machine do) and load (the one-minute load average, mean of before
# and after).
render() {
  local index=$1 size=$2 before summary status=0 TIMEFORMAT='%U %S'
  echo "rendering with ${builds[$index]} at N = $size ..." >&2
  before=$(cut -d ' ' -f 1 /proc/loadavg)
  { time "${builds[$index]}/lumenfalls-capture" --audio-only "$work/song-$index.wav" \
      --sfx-size "$size" > "$work/log" 2> "$work/err" || status=$?; } 2> "$work/cpu"
  cpu=$(awk '{ printf "%.1f", $1 + $2 }' "$work/cpu")
  if [ $status != 0 ]; then
    cat "$work/err" >&2
    echo "bench/music: the render with N = $size failed" >&2
    exit 1
  fi
  load=$(awk -v a="$before" -v b="$(cut -d ' ' -f 1 /proc/loadavg)" 'BEGIN { printf "%.1f", (a + b) / 2 }')
  # The log's first line names the GL implementation; the GLSL version follows it unbroken.
  [ -n "$gl" ] || gl=$(head -n 1 "$work/log" | sed 's/GLSL version */, GLSL /')
  # "... wrote F: FRAMES sample frames (AUDIO s of audio) in SECONDS s, ..."
  summary=$(tail -n 1 "$work/err")
  read -r frames seconds < <(sed -E 's/.*: ([0-9]+) sample frames \([0-9.]+ s of audio\) in ([0-9.]+) s,.*/\1 \2/' \
    <<< "$summary")
  [[ $frames =~ ^[0-9]+$ ]] || { echo "bench/music: cannot read \"$summary\"" >&2; exit 1; }
}

# Samples (16-bit words after the 44-byte headers) that differ between the two songs,
# and the largest difference.
compare() {
  python3 - "$work/song-0.wav" "$work/song-1.wav" <<'EOF'
import array, sys
a, b = (array.array('h', open(p, 'rb').read()[44:]) for p in sys.argv[1:3])
diffs = [abs(x - y) for x, y in zip(a, b) if x != y] + ([1 << 16] if len(a) != len(b) else [])
print(len(diffs), max(diffs, default=0))
EOF
}

rows=()
turn=0
for size in $sizes; do
  declare -A secs=() cpus=() loads=()
  order=(0)
  if [ ${#builds[@]} = 2 ]; then
    if [ $((turn % 2)) = 0 ]; then order=(0 1); else order=(1 0); fi
    turn=$((turn + 1))
  fi
  for index in "${order[@]}"; do
    render "$index" "$size"
    secs[$index]=$seconds
    cpus[$index]=$cpu
    loads[$index]=$load
  done
  row=$(awk -v n="$size" -v f="$frames" -v s="${secs[0]}" -v c="${cpus[0]}" -v l="${loads[0]}" \
    -v song="$song_seconds" 'BEGIN { printf "%6d %6d %8.1f %6.2f %7.1f %5.1f", n, f / (n * n), s, song / s, c, l }')
  if [ ${#builds[@]} = 2 ]; then
    read -r differing largest < <(compare)
    row+=$(awk -v s="${secs[1]}" -v c="${cpus[1]}" -v l="${loads[1]}" -v mine="${secs[0]}" \
      -v minecpu="${cpus[0]}" -v song="$song_seconds" -v d="$differing" -v m="$largest" \
      'BEGIN { printf " %8.1f %6.2f %7.1f %5.1f %7.2f %7.2f %9d %4d", s, song / s, c, l, s / mine, c / minecpu, d, m }')
  fi
  rows+=("$row")
  if [ -n "$keep" ]; then
    mv "$work/song-0.wav" "$keep/song-$size-A.wav"
    [ ${#builds[@]} = 1 ] || mv "$work/song-1.wav" "$keep/song-$size-B.wav"
  fi
  rm -f "$work"/song-*.wav
done

echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)"
echo "GL:      $gl"
echo "render of the whole song, shader cache off; factor = $song_seconds s / render seconds;"
echo "cpu = processor seconds of the render, all threads; load = the one-minute load average around it"
if [ ${#builds[@]} = 2 ]; then
  echo "A = ${builds[0]}, B = ${builds[1]}; speed-up = B's seconds / A's (wall, cpu);"
  echo "differing = samples of A's song that differ from B's, max = the largest difference"
  printf "%6s %6s %8s %6s %7s %5s %8s %6s %7s %5s %7s %7s %9s %4s\n" N blocks "A s" "A x" "A cpu" load \
    "B s" "B x" "B cpu" load "wall" "cpu" differing max
else
  printf "%6s %6s %8s %6s %7s %5s\n" N blocks "render s" "x real" "cpu" load
fi
printf "%s\n" "${rows[@]}"
