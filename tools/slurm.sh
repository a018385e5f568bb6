#!/usr/bin/env bash
# Records the demo on a Slurm cluster: an array job renders the span in N parts, one task
# each (lumenfalls-capture --part K/N), and a join job, run once every part has
# succeeded, makes the video of them (lumenfalls-capture --join).
# Usage: tools/slurm.sh --parts N [--work FOLDER] [--cpus C] --out FILE.mkv|FILE.mp4 [OPTION...]
#   --parts N     the number of parts, and of array tasks
#   --work FOLDER the parts' folder (default: FILE.parts beside --out); every node must see it
#   --cpus C      the cores each task asks for (default 1); llvmpipe then draws with C threads
#                 unless LP_NUM_THREADS is set
#   OPTION        --size, --fps, --from, --to, --fsaa, --sfx-size, --mute, --debug-display,
#                 --no-overlap and --container, as lumenfalls-capture takes them
# Run again with the same arguments, it submits only the parts that are not complete, and a
# new join. The program is $LUMENFALLS_CAPTURE (default: build/linux/lumenfalls-capture of
# this tree); the tasks inherit this environment. sbatch's own variables (SBATCH_PARTITION,
# SBATCH_ACCOUNT, SBATCH_TIMELIMIT...) apply to every job submitted.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

refuse() {
  echo "slurm.sh: $*" >&2
  echo "usage: tools/slurm.sh --parts N [--work FOLDER] [--cpus C] --out FILE.mkv|FILE.mp4 [OPTION...]" >&2
  exit 2
}
# A refusal of the folder's state rather than of the arguments.
halt() {
  echo "slurm.sh: $*" >&2
  exit 2
}
positive() { [[ $1 =~ ^[1-9][0-9]*$ ]] && [ ${#1} -le 6 ]; }

parts="" work="" cpus=1 out="" size=1280x720
options=()   # the settings of every part
container=() # the join's --container, if given
while [ $# -gt 0 ]; do
  option=$1
  case $option in
    --parts|--work|--cpus|--out|--size|--fps|--from|--to|--fsaa|--sfx-size|--container)
      [ $# -ge 2 ] || refuse "$option needs a value"
      value=$2
      shift 2
      case $option in
        --parts) positive "$value" || refuse "--parts needs a positive whole number, not \"$value\""
                 parts=$value ;;
        --work) [ -n "$value" ] || refuse "--work needs a folder"; work=$value ;;
        --cpus) positive "$value" || refuse "--cpus needs a positive whole number, not \"$value\""
                cpus=$value ;;
        --out) out=$value ;;
        --container) container=(--container "$value") ;;
        *) [ "$option" = --size ] && size=$value
           options+=("$option" "$value") ;;
      esac ;;
    --mute|--debug-display|--no-overlap)
      options+=("$option")
      shift ;;
    --part|--join|--replace)
      refuse "$option is not for this script: it gives each task its part and submits the join itself" ;;
    *)
      refuse "$option does not go with a recording on a cluster (the capture options it takes:" \
             "--out, --size, --fps, --from, --to, --fsaa, --sfx-size, --mute, --debug-display," \
             "--no-overlap, --container)" ;;
  esac
done
[ -n "$parts" ] || refuse "give the number of parts with --parts N"
[ -n "$out" ] || refuse "give the video to make with --out FILE.mkv or --out FILE.mp4"
[ "$out" != - ] || refuse "--out - is standard output, which a batch job cannot write to: give a file"
case $out in */) refuse "--out $out is a folder: the join makes one video file" ;; esac
[ ! -d "$out" ] || refuse "--out $out is a folder: the join makes one video file"
shopt -s nocasematch
[[ $out == *.mkv || $out == *.mp4 || ${#container[@]} -gt 0 ]] ||
  refuse "--out $out: name a video file FILE.mkv or FILE.mp4 (or give --container mkv|mp4)"
shopt -u nocasematch
[[ $size =~ ^([1-9][0-9]*)x([1-9][0-9]*)$ ]] || refuse "--size needs WxH, not \"$size\""
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
[ ${#width} -le 5 ] && [ ${#height} -le 5 ] || refuse "--size $size is too large"

absolute() { case $1 in /*) printf '%s\n' "$1" ;; *) printf '%s\n' "$PWD/$1" ;; esac; }
out=$(absolute "$out")
[ -d "${out%/*}/" ] || refuse "--out $out: its folder ${out%/*}/ does not exist"
work=$(absolute "${work:-$out.parts}")
capture=${LUMENFALLS_CAPTURE:-$top/build/linux/lumenfalls-capture}
# A bare name is a program on the PATH; the nodes run it by its full path.
case $capture in */*) ;; *) capture=$(command -v -- "$capture" || echo "$capture") ;; esac
capture=$(absolute "$capture")
[ -x "$capture" ] || refuse "the capture program $capture is missing; build it (tools/setup.sh)" \
                           "or name it in LUMENFALLS_CAPTURE"
for program in sbatch squeue; do
  command -v "$program" > /dev/null ||
    refuse "$program is missing: this machine is no Slurm client (Debian package: slurm-client)"
done

# Parts of another split would never join with these.
if [ -d "$work" ]; then
  for folder in "$work"/part-*-of-*; do
    [ -d "$folder" ] || continue
    name=${folder##*/}
    [[ $name =~ ^part-[1-9][0-9]*-of-([1-9][0-9]*)$ ]] || continue
    [ "${BASH_REMATCH[1]}" = "$parts" ] ||
      halt "$work holds $name, a part of a split into ${BASH_REMATCH[1]}: give --parts" \
             "${BASH_REMATCH[1]}, or another --work folder"
  done
fi
mkdir -p "$work/slurm"

# The jobs of the last submission must have ended: a part rendered by two tasks at once
# is refused by the second, and a second join would race the first.
if [ -f "$work/slurm/jobs" ]; then
  while read -r job; do
    [ -n "$job" ] || continue
    if [ -n "$(squeue -h -j "$job" -o %i 2>/dev/null)" ]; then
      halt "job $job of the last submission into $work is still queued or running" \
             "(squeue -j $job): wait for it, or cancel it with scancel $job"
    fi
  done < "$work/slurm/jobs"
fi

# The parts still to render: those whose manifest does not say they are complete.
todo=()
for ((k = 1; k <= parts; k++)); do
  grep -qx "complete yes" "$work/part-$k-of-$parts/manifest.txt" 2>/dev/null || todo+=("$k")
done

# Memory as the program estimates it for a part (29 bytes a pixel and the song's 75 MB),
# plus the process and the renderer (about 130 MB measured), with half again as headroom;
# the join holds 24 bytes a pixel and its ffmpeg encoder about 200 more.
pixels=$((width * height))
song=$(((188 + 24) * 44100 * 8))
base=$((256 << 20))
part_mb=$(((pixels * 29 + song + base) * 3 / 2 / 1048576 + 1))
join_mb=$(((pixels * 224 + song + base) * 3 / 2 / 1048576 + 1))

# The batch scripts take every name as an argument and run nothing through a shell.
cat > "$work/slurm/part.sh" << 'EOF'
#!/usr/bin/env bash
# One part of a capture on a cluster. Arguments: CAPTURE PARTS WORK OPTION...
# The part's number is the array task's index.
capture=$1 parts=$2 work=$3
shift 3
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export LP_NUM_THREADS=${LP_NUM_THREADS:-${SLURM_CPUS_PER_TASK:-1}}
echo "part $SLURM_ARRAY_TASK_ID of $parts on $(hostname), $LP_NUM_THREADS renderer threads"
exec "$capture" --out "$work" --part "$SLURM_ARRAY_TASK_ID/$parts" "$@"
EOF
cat > "$work/slurm/join.sh" << 'EOF'
#!/usr/bin/env bash
# The join of a capture on a cluster. Arguments: CAPTURE WORK OUT [--container C]
capture=$1 work=$2 out=$3
shift 3
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}
export LP_NUM_THREADS=${LP_NUM_THREADS:-${SLURM_CPUS_PER_TASK:-1}}
echo "join on $(hostname)"
exec "$capture" --join "$work" --out "$out" "$@"
EOF

# sbatch reads % in a log's name as a pattern: %% is a % of the folder's name.
logs=${work//%/%%}/slurm
common=(--parsable --export=ALL --cpus-per-task="$cpus" --chdir="$work")
dependency=()
array=""
if [ ${#todo[@]} -gt 0 ]; then
  indices=$(IFS=,; echo "${todo[*]}")
  array=$(sbatch "${common[@]}" --array="$indices" --mem="${part_mb}M" --job-name=lumenfalls-parts \
                 --output="$logs/part-%a-of-$parts.job%A.log" \
                 "$work/slurm/part.sh" "$capture" "$parts" "$work" "${options[@]}")
  array=${array%%;*}
  echo "$array" > "$work/slurm/jobs"
  dependency=(--dependency="afterok:$array" --kill-on-invalid-dep=yes)
fi
join=$(sbatch "${common[@]}" "${dependency[@]}" --mem="${join_mb}M" --job-name=lumenfalls-join \
              --output="$logs/join.job%j.log" \
              "$work/slurm/join.sh" "$capture" "$work" "$out" "${container[@]}")
join=${join%%;*}
if [ -n "$array" ]; then echo "$join" >> "$work/slurm/jobs"; else echo "$join" > "$work/slurm/jobs"; fi

if [ -n "$array" ]; then
  echo "parts ${indices//,/, } of $parts: array job $array (tasks $indices), $cpus core(s) and ${part_mb} MB each"
  [ ${#todo[@]} = "$parts" ] || echo "the other parts of $work are complete"
else
  echo "all $parts parts in $work are complete"
fi
echo "join: job $join${array:+, once every task of job $array has succeeded}, ${join_mb} MB; it writes $out"
echo "follow them: squeue -j ${array:+$array,}$join"
echo "logs: $work/slurm/${array:+part-K-of-$parts.job$array.log and }join.job$join.log"
