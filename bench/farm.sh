#!/usr/bin/env bash
# Recording on a cluster: what one worker renders an hour, what a one-node cluster of 1
# and 2 workers gains, and from these the whole demo's wall time on 10 and 100 workers.
# - Per worker, pinned to one core (taskset, LP_NUM_THREADS=1): the seconds a frame of
#   a part takes at 320x180, 640x360 and 1280x720, one frame at each of ten moments
#   spread over the demo (the mean is what a whole recording costs a frame), and the
#   one-machine capture of a short span of Branch (67.74 s) against a part of the same
#   span, likewise pinned.
# - A one-node cluster (tools/onenode.sh) of 1 core, then of 2, runs the same job
#   (tools/slurm.sh --parts 4 of 120 frames of Branch at 640x360): wall time from the
#   submission to the join's end, and the join's time a frame.
# - The projection: 11,280 frames (188 s at 60 fps) on W workers at the mean cost of a
#   frame, 1920x1080 reckoned at 2.25 times 1280x720's cost, and the slowest part
#   reckoned at the costliest moment's cost.
# Usage: bench/farm.sh [BUILD_DIR] (default build/linux); Debian's slurmctld, slurmd,
# slurm-client and munge (tools/setup.sh test). Takes about 10 minutes on llvmpipe.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$top/build/linux}
cmake --build "$build" --target lumenfalls-capture > /dev/null
capture=$build/lumenfalls-capture
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} LUMENFALLS_CAPTURE=$capture
for name in $(env | sed -n 's/^\(SLURM_[A-Z_]*\|SBATCH_[A-Z_]*\)=.*/\1/p'); do unset "$name"; done
work=$(mktemp -d)
source "$top/tools/onenode.sh"
trap 'onenode_stop "$work/cluster"; rm -rf "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

moments=(20 45 80 105 135 147.5 153 159 165 178)
# The seconds a frame took in a capture's summary ("...: N frames of ... in S s, ...").
# Frames per second come with two decimals, seconds with one: the finer of the two.
per_frame() {
  sed -nE 's/.*: ([0-9]+) frames of .* in ([0-9.]+) s, ([0-9.]+) frames per second$/\1 \2 \3/p' "$1" |
    awk '{ printf "%.3f", ($3 > 0.32 ? 1 / $3 : $2 / $1) }'
}
pinned() { LP_NUM_THREADS=1 taskset -c 0 "$capture" "$@" > /dev/null 2> "$work/err" || { cat "$work/err" >&2; exit 1; }; }

# Every program compiled once (the shader cache keeps them), so no figure holds a compile.
"$capture" --out "$work/warm.mkv" --size 64x36 --fsaa 1 --sfx-size 128 --from 67.74 --to 67.8 > /dev/null 2>&1
for t in "${moments[@]}"; do
  "$capture" --png "$work/warm.png" --frame "$t" --size 64x36 > /dev/null 2>&1
done

echo "machine: $(nproc) cores, $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1);" \
     "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "one worker (one core, LP_NUM_THREADS=1), FSAA 36: seconds a frame of a part at ten moments"
printf "%-9s" size
printf " %6s" "${moments[@]}"
printf " %7s %7s %12s\n" mean max "frames/hour"
declare -A mean max
for size in 320x180 640x360 1280x720; do
  printf "%-9s" "$size"
  times=()
  for t in "${moments[@]}"; do
    rm -rf "$work/part"
    to=$(awk -v t="$t" 'BEGIN { printf "%.6f", t + 0.5 / 60 }')
    pinned --out "$work/part" --part 1/1 --size "$size" --from "$t" --to "$to"
    times+=("$(per_frame "$work/err")")
    printf " %6s" "${times[-1]}"
  done
  mean[$size]=$(printf '%s\n' "${times[@]}" | awk '{ s += $1 } END { printf "%.3f", s / NR }')
  max[$size]=$(printf '%s\n' "${times[@]}" | sort -g | tail -n 1)
  printf " %7s %7s %12.0f\n" "${mean[$size]}" "${max[$size]}" "$(awk -v m="${mean[$size]}" 'BEGIN { print 3600 / m }')"
done

echo
echo "Branch from 67.74 s, one core each: frames per hour of a part and of a one-machine .mkv"
printf "%-9s %7s %10s %12s\n" size frames part one-machine
for entry in 320x180:20 640x360:10 1280x720:4; do
  size=${entry%:*} frames=${entry#*:}
  to=$(awk -v n="$frames" 'BEGIN { printf "%.6f", 67.74 + (n - 0.5) / 60 }')
  rm -rf "$work/part"
  pinned --out "$work/part" --part 1/1 --size "$size" --from 67.74 --to "$to"
  part=$(per_frame "$work/err")
  pinned --out "$work/whole.mkv" --size "$size" --from 67.74 --to "$to"
  whole=$(per_frame "$work/err")
  printf "%-9s %7s %10.0f %12.0f\n" "$size" "$frames" "$(awk -v s="$part" 'BEGIN { print 3600 / s }')" \
    "$(awk -v s="$whole" 'BEGIN { print 3600 / s }')"
done

# One job on a one-node cluster of the given cores: the seconds from its submission to
# its join's end.
job=(--size 640x360 --from 67.74 --to 69.741667)
cluster_seconds() {
  onenode_start "$work/cluster" "$1" 2> "$work/err" || { cat "$work/err" >&2; exit 1; }
  local start join
  start=$(date +%s.%N)
  bash "$top/tools/slurm.sh" --parts 4 --out "$work/cluster$1.mkv" "${job[@]}" > "$work/submitted"
  join=$(sed -n 's/^join: job \([0-9]*\).*/\1/p' "$work/submitted")
  while [ -n "$(squeue -h -j "$join" -o %i 2>/dev/null)" ]; do sleep 0.1; done
  [ -f "$work/cluster$1.mkv" ] || { echo "the join of the $1-core cluster wrote no video" >&2; exit 1; }
  awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }'
  # The join's frames, read and encoded, after its soundtrack ("... joined from 4 parts in S s").
  sed -n 's/.* joined from [0-9]* parts in \([0-9.]*\) s$/ \1/p' "$work/cluster$1.mkv.parts/slurm/"join.job*.log
  onenode_stop "$work/cluster"
  rm -rf "$work/cluster" "$work/cluster$1.mkv.parts"
}
echo
echo "the same job on a one-node cluster: 4 parts of 120 frames of Branch at 640x360 and the join"
result=$(cluster_seconds 1)
read -r one join_one <<< "$(echo "$result")"
result=$(cluster_seconds 2)
read -r two _ <<< "$(echo "$result")"
start=$(date +%s.%N)
pinned --out "$work/reference.mkv" "${job[@]}"
reference=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
echo "1 worker: $one s; 2 workers: $two s; speed-up $(awk -v a="$one" -v b="$two" 'BEGIN { printf "%.2f", a / b }')"
echo "one-machine capture of the same span on one core (the whole process): $reference s"
join_frame=$(awk -v s="$join_one" 'BEGIN { printf "%.4f", s / 120 }')
echo "the join read and encoded a frame in $join_frame s (after the span's soundtrack)"

echo
echo "projection: the whole demo, 11280 frames, at the mean cost of a frame on one core"
echo "(1920x1080 at 2.25 times 1280x720; the slowest part at the costliest moment's cost;"
echo "the join's frames at the 640x360 join's cost a pixel, its whole soundtrack not counted)"
printf "%-10s %8s %16s %20s %10s\n" size workers "wall (mean)" "slowest part (bound)" "join"
for entry in "1280x720:1" "1920x1080:2.25"; do
  size=${entry%:*} scale=${entry#*:}
  for workers in 1 10 100; do
    awk -v m="${mean[1280x720]}" -v x="${max[1280x720]}" -v s="$scale" -v w="$workers" -v n="$size" \
        -v j="$join_frame" 'BEGIN {
      frames = 11280; per = int((frames + w - 1) / w)
      printf "%-10s %8d %14.1f h %18.1f h %8.1f h\n", n, w, per * m * s / 3600, per * x * s / 3600,
             frames * j * 4 * s / 3600 }'
  done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
