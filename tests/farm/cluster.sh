#!/usr/bin/env bash
# A recording on a real one-node Slurm cluster, started in a temporary folder on this
# machine (its own munge key and socket, a slurm.conf with this machine's cores and
# memory, the controller and node daemons on unprivileged local ports) and stopped by
# the daemons' process ids at the end, also when a case fails:
# - 4 parts of a 1 s span, joined by the join job, decode to a one-machine capture's
#   frames and sound;
# - a task cancelled before it ran: the join job never runs, a join by hand names the
#   missing part, and tools/slurm.sh run again submits that part alone and completes it;
# - a complete part made with another size: the join job refuses it by name;
# - a task cancelled half-way: run again, its part renders only its missing frames;
# - bad arguments, a second submission while the first waits and a folder of another
#   split refused before anything is submitted.
# Usage: cluster.sh PATH/TO/lumenfalls-capture SOURCE_DIR
set -u
set -o pipefail
CAPTURE=${1:?usage: $0 PATH/TO/lumenfalls-capture SOURCE_DIR}
SOURCE=${2:?usage: $0 PATH/TO/lumenfalls-capture SOURCE_DIR}
SLURM_SH=$SOURCE/tools/slurm.sh
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen} LUMENFALLS_CAPTURE=$CAPTURE
# Only this cluster: nothing of a job or a cluster this test may itself run in.
for name in $(env | sed -n 's/^\(SLURM_[A-Z_]*\|SBATCH_[A-Z_]*\)=.*/\1/p'); do unset "$name"; done
WORK=$(mktemp -d "${TMPDIR:-/tmp}/farm-cluster.XXXXXX")
cluster=$WORK/cluster

say() { echo "cluster: $*"; }
fail() {
  echo "cluster: FAIL: $*" >&2
  for log in "$cluster"/slurmctld.log "$cluster"/slurmd.log; do
    [ -f "$log" ] && { echo "--- the end of $log:"; tail -n 15 "$log"; } >&2
  done
  exit 1
}
for program in munged slurmctld slurmd sbatch squeue scancel scontrol sinfo ffmpeg; do
  command -v "$program" > /dev/null ||
    fail "$program is missing; tools/setup.sh test installs it (Debian packages slurmctld slurmd" \
         "slurm-client munge ffmpeg)"
done

source "$SOURCE/tools/onenode.sh"
trap 'onenode_stop "$cluster"; rm -rf "$WORK"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# ---- The cluster --------------------------------------------------------------------
onenode_start "$cluster" 2> "$WORK/err" || fail "the cluster did not start: $(cat "$WORK/err")"
host=$(hostname -s)
say "a one-node cluster on $ONENODE_DESCRIPTION"

# ---- Helpers ------------------------------------------------------------------------
# submit NAME ARGUMENTS...: runs tools/slurm.sh, its output in $WORK/NAME.out; sets
# $array (empty when no part was submitted) and $join to the job ids it printed.
submit() {
  local name=$1
  shift
  bash "$SLURM_SH" "$@" > "$WORK/$name.out" 2>&1 || fail "slurm.sh $*: $(cat "$WORK/$name.out")"
  array=$(sed -n 's/.*: array job \([0-9]*\) .*/\1/p' "$WORK/$name.out")
  join=$(sed -n 's/^join: job \([0-9]*\).*/\1/p' "$WORK/$name.out")
  [ -n "$join" ] || fail "slurm.sh printed no join job: $(cat "$WORK/$name.out")"
}
# Waits until none of the jobs given is queued or running (at most 5 minutes).
wait_jobs() {
  local ids
  ids=$(IFS=,; echo "$*")
  for _ in $(seq 3000); do
    [ -z "$(squeue -h -j "$ids" -o %i 2>/dev/null)" ] && return 0
    sleep 0.1
  done
  fail "jobs $ids still queued or running after 5 minutes: $(squeue 2>&1)"
}
# The state of a job (of each task of an array), as the controller recorded it.
state() { scontrol -o show job "$1" | sed -n 's/.* JobState=\([A-Z_]*\) .*/\1/p' | sort -u | tr '\n' ' '; }
decoded() { ffmpeg -v error -i "$1" -f framemd5 - | grep -v '^#'; }
# The frames a part's folder holds (its temporary files start with a dot).
frames_in() {
  local file count=0
  for file in "$1"/frame*.png; do [ -e "$file" ] && count=$((count + 1)); done
  echo "$count"
}

span=(--size 64x36 --fps 20 --from 67.74 --to 68.74 --fsaa 1 --sfx-size 128)
mkdir "$WORK/four" "$WORK/cancelled" "$WORK/other" "$WORK/halfway"

# ---- Arguments refused before anything is submitted -------------------------------------
# refused EXPECTED ARGUMENTS...: slurm.sh ARGUMENTS exits 2 with EXPECTED and submits nothing.
refused() {
  local expected=$1 code queued
  shift
  queued=$(squeue -h -o %i)
  bash "$SLURM_SH" "$@" > "$WORK/refused.out" 2>&1
  code=$?
  [ "$code" = 2 ] && grep -qF -- "$expected" "$WORK/refused.out" ||
    fail "slurm.sh $* was not refused with \"$expected\" (exit $code): $(cat "$WORK/refused.out")"
  [ "$(squeue -h -o %i)" = "$queued" ] || fail "slurm.sh $* submitted: $(squeue 2>&1)"
}
refused "give the number of parts with --parts N" --out "$WORK/x.mkv" "${span[@]}"
refused "--parts needs a positive whole number, not \"0\"" --parts 0 --out "$WORK/x.mkv"
refused "--parts needs a positive whole number, not \"two\"" --parts two --out "$WORK/x.mkv"
refused "--parts needs a value" --out "$WORK/x.mkv" --parts
refused "give the video to make with --out FILE.mkv or --out FILE.mp4" --parts 2 "${span[@]}"
refused "--out - is standard output, which a batch job cannot write to" --parts 2 --out -
refused "--out $WORK/ is a folder" --parts 2 --out "$WORK/"
refused "--out $WORK/x.wav: name a video file FILE.mkv or FILE.mp4" --parts 2 --out "$WORK/x.wav"
refused "--part is not for this script" --parts 2 --out "$WORK/x.mkv" --part 1/2
refused "--png does not go with a recording on a cluster" --parts 2 --out "$WORK/x.mkv" --png "$WORK/x.png"
refused "--size needs WxH, not \"big\"" --parts 2 --out "$WORK/x.mkv" --size big
refused "--out $WORK/none/x.mkv: its folder $WORK/none/ does not exist" --parts 2 --out "$WORK/none/x.mkv"
[ ! -e "$WORK/x.mkv.parts" ] && [ ! -e "$WORK/none" ] || fail "a refused slurm.sh made a folder"
say "bad arguments refused with exit 2, nothing submitted"

"$CAPTURE" --out "$WORK/whole.mkv" "${span[@]}" > /dev/null 2> "$WORK/err" ||
  fail "the one-machine capture failed: $(cat "$WORK/err")"
whole=$(decoded "$WORK/whole.mkv" | md5sum)
[ "$(decoded "$WORK/whole.mkv" | grep -c '^0,')" = 20 ] || fail "the one-machine video does not hold 20 frames"

# ---- 4 parts and their join ---------------------------------------------------------
start=$SECONDS
submit four --parts 4 --out "$WORK/four/video.mkv" "${span[@]}"
[ -n "$array" ] || fail "no array job submitted: $(cat "$WORK/four.out")"
grep -q "^parts 1, 2, 3, 4 of 4: array job $array (tasks 1,2,3,4)" "$WORK/four.out" &&
  grep -q "^follow them: squeue -j $array,$join$" "$WORK/four.out" ||
  fail "slurm.sh's report: $(cat "$WORK/four.out")"
wait_jobs "$array" "$join"
[ "$(state "$array")" = "COMPLETED " ] && [ "$(state "$join")" = "COMPLETED " ] ||
  fail "the parts ended $(state "$array")and the join $(state "$join"): $(cat "$WORK"/four/video.mkv.parts/slurm/*.log)"
for part in 1 2 3 4; do
  grep -q "part-$part-of-4: 5 frames of 64x36" "$WORK/four/video.mkv.parts/slurm/part-$part-of-4.job$array.log" ||
    fail "part $part's log: $(cat "$WORK/four/video.mkv.parts/slurm/part-$part-of-4.job$array.log")"
done
# Each task asked for one core and memory.
tasks=$(scontrol -o show job "$array")
[ "$(grep -c ' TRES=cpu=1,mem=[1-9][0-9]*M,' <<< "$tasks")" = 4 ] ||
  fail "the tasks did not each ask for one core and memory: $tasks"
[ "$(decoded "$WORK/four/video.mkv" | md5sum)" = "$whole" ] ||
  fail "the joined video's frames or sound differ from the one-machine capture's"
say "4 parts on the cluster, joined by the join job, decode to the one-machine video ($((SECONDS - start)) s)"

# ---- A task cancelled before it ran ---------------------------------------------------
# The node drained, every task waits; task 2 is cancelled, then the node takes work again.
start=$SECONDS
scontrol update "NodeName=$host" State=DRAIN Reason=test || fail "cannot drain the node"
submit cancelled --parts 4 --out "$WORK/cancelled/video.mkv" "${span[@]}"
# While those jobs wait, a second submission into the same folder is refused.
refused "job $array of the last submission into $WORK/cancelled/video.mkv.parts is still queued" \
  --parts 4 --out "$WORK/cancelled/video.mkv" "${span[@]}"
scancel "${array}_2" || fail "scancel ${array}_2 failed"
scontrol update "NodeName=$host" State=RESUME || fail "cannot resume the node"
wait_jobs "$array" "$join"
[ "$(state "$join")" = "CANCELLED " ] || fail "the join of a cancelled part ended $(state "$join")"
[ ! -e "$WORK/cancelled/video.mkv" ] || fail "the join of a cancelled part wrote the video"
parts=$WORK/cancelled/video.mkv.parts
"$CAPTURE" --join "$parts" --out "$WORK/byhand.mkv" > /dev/null 2> "$WORK/err"
code=$?
[ "$code" = 2 ] && grep -q "cannot join $parts: part-2-of-4 is missing" "$WORK/err" ||
  fail "the join by hand of a cancelled part (exit $code): $(cat "$WORK/err")"
# Run again: part 2 alone, and the join.
submit again --parts 4 --out "$WORK/cancelled/video.mkv" "${span[@]}"
grep -q "^parts 2 of 4: array job $array (tasks 2)" "$WORK/again.out" &&
  grep -q "^the other parts of $parts are complete$" "$WORK/again.out" ||
  fail "slurm.sh run again: $(cat "$WORK/again.out")"
wait_jobs "$array" "$join"
[ "$(decoded "$WORK/cancelled/video.mkv" | md5sum)" = "$whole" ] ||
  fail "the video completed after a cancelled part differs from the one-machine capture's"
refused "holds part-1-of-4, a part of a split into 4: give --parts 4, or another --work folder" \
  --parts 3 --out "$WORK/cancelled/video.mkv" "${span[@]}"
# All complete: only a join (nothing to render, so the video is made again).
submit complete --parts 4 --out "$WORK/cancelled/video.mkv" "${span[@]}"
[ -z "$array" ] && grep -q "^all 4 parts in $parts are complete$" "$WORK/complete.out" ||
  fail "slurm.sh with every part complete: $(cat "$WORK/complete.out")"
wait_jobs "$join"
[ "$(state "$join")" = "COMPLETED " ] || fail "the join alone ended $(state "$join")"
say "task 2 cancelled: the join job cancelled, a join by hand names part-2-of-4; run again," \
    "part 2 alone and the join complete the video; with every part complete, a join alone" \
    "($((SECONDS - start)) s)"

# ---- A part made with other settings ---------------------------------------------------
start=$SECONDS
parts=$WORK/other/video.mkv.parts
mkdir -p "$parts"
"$CAPTURE" --out "$parts" --part 3/4 "${span[@]}" --size 32x18 > /dev/null 2> "$WORK/err" ||
  fail "part 3 at 32x18 failed: $(cat "$WORK/err")"
submit other --parts 4 --out "$WORK/other/video.mkv" "${span[@]}"
grep -q "^parts 1, 2, 4 of 4: array job $array" "$WORK/other.out" || fail "slurm.sh: $(cat "$WORK/other.out")"
wait_jobs "$array" "$join"
[ "$(state "$join")" = "FAILED " ] &&
  grep -q "cannot join $parts: part-3-of-4 was made with --size 32x18, not 64x36" "$parts/slurm/join.job$join.log" ||
  fail "the join of a part of another size ended $(state "$join"): $(cat "$parts/slurm/join.job$join.log")"
[ ! -e "$WORK/other/video.mkv" ] || fail "the refused join wrote the video"
say "a part of another size: the join job refuses part-3-of-4 by name ($((SECONDS - start)) s)"

# ---- A task cancelled half-way -----------------------------------------------------------
# 60 frames of 320x180 in 2 parts: a few seconds each, cancelled once part 1 has 3 frames;
# the parts in a folder of their own (--work).
start=$SECONDS
long=(--size 320x180 --fps 20 --from 67.74 --to 70.74 --fsaa 1 --sfx-size 128)
parts=$WORK/halfway-parts
long+=(--work "$parts")
submit halfway --parts 2 --out "$WORK/halfway/video.mkv" "${long[@]}"
for _ in $(seq 3000); do
  [ "$(frames_in "$parts/part-1-of-2")" -ge 3 ] && break
  sleep 0.05
done
scancel "${array}_1" || fail "scancel ${array}_1 failed"
wait_jobs "$array" "$join"
grep -qx "complete no" "$parts/part-1-of-2/manifest.txt" ||
  fail "part 1 cancelled half-way: $(cat "$parts/part-1-of-2/manifest.txt")"
kept=$(frames_in "$parts/part-1-of-2")
[ "$(state "$join")" = "CANCELLED " ] || fail "the join after a part cancelled half-way ended $(state "$join")"
submit resumed --parts 2 --out "$WORK/halfway/video.mkv" "${long[@]}"
grep -q "^parts 1 of 2: array job $array (tasks 1)" "$WORK/resumed.out" || fail "slurm.sh: $(cat "$WORK/resumed.out")"
wait_jobs "$array" "$join"
grep -q "wrote $parts/part-1-of-2: $((30 - kept)) frames of 320x180 (frames 0 to 29 of 60, $kept rendered before)" \
  "$parts/slurm/part-1-of-2.job$array.log" ||
  fail "the resumed part did not render only its $((30 - kept)) missing frames: $(cat "$parts/slurm/part-1-of-2.job$array.log")"
[ "$(state "$join")" = "COMPLETED " ] && [ "$(decoded "$WORK/halfway/video.mkv" | grep -c '^0,')" = 60 ] ||
  fail "the join after the resumed part ended $(state "$join"): $(cat "$parts/slurm/join.job$join.log")"
say "part 1 cancelled after $kept of 30 frames: run again, it rendered the other $((30 - kept))" \
    "and the join made the video ($((SECONDS - start)) s)"
