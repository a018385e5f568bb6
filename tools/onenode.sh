# shellcheck shell=bash
# A one-node Slurm cluster on this machine, in a folder of its own, for tests and
# benchmarks; source this file, then:
#   onenode_start FOLDER [CPUS]  starts munged, slurmctld and slurmd with their key,
#                                socket, configuration, state, pid and log files in FOLDER
#                                (a node of this machine's memory and CPUS cores, by
#                                default all of them), on two free local ports from 16817;
#                                exports SLURM_CONF, which every client command needs;
#                                returns once the node is idle, its description ("HOST:
#                                C cores, M MB, ports P and Q") in ONENODE_DESCRIPTION,
#                                or 1 with a message
#   onenode_stop FOLDER          cancels every job, then stops the daemons that
#                                onenode_start started, by the ids in their pid files
# Needs Debian's slurmctld, slurmd, slurm-client and munge (tools/setup.sh test).

onenode_start() {
  local folder=$1 cpus=${2:-} host user port node memory
  host=$(hostname -s)
  user=$(id -un)
  mkdir -p "$folder/state" "$folder/spool" || return 1
  head -c 1024 /dev/urandom > "$folder/munge.key" && chmod 400 "$folder/munge.key" || return 1
  munged --force --key-file="$folder/munge.key" --socket="$folder/munge.socket" \
         --pid-file="$folder/munged.pid" --log-file="$folder/munged.log" \
         --seed-file="$folder/munge.seed" || { echo "munged did not start" >&2; return 1; }
  # Two free local ports, for the controller and the node daemon.
  port=16817
  while (exec 3<> "/dev/tcp/127.0.0.1/$port") 2>/dev/null ||
        (exec 3<> "/dev/tcp/127.0.0.1/$((port + 1))") 2>/dev/null; do
    port=$((port + 2))
    [ $port -lt 16917 ] || { echo "no two free local ports from 16817 on" >&2; return 1; }
  done
  # The node as slurmd sees it: its cores and memory (MB). Slurm names both daemons' host
  # by the short host name; they talk over the loopback address, whatever it resolves to.
  node=$(slurmd -C | head -n 1)
  memory=$(sed -n 's/.* RealMemory=\([0-9]*\).*/\1/p' <<< "$node")
  [ -n "$cpus" ] || cpus=$(sed -n 's/.* CPUs=\([0-9]*\).*/\1/p' <<< "$node")
  [ -n "$cpus" ] && [ -n "$memory" ] || { echo "slurmd -C gave no CPUs and RealMemory: $node" >&2; return 1; }
  export SLURM_CONF=$folder/slurm.conf
  cat > "$SLURM_CONF" << EOF
ClusterName=lumenfalls
SlurmctldHost=$host(127.0.0.1)
SlurmctldPort=$port
SlurmdPort=$((port + 1))
SlurmUser=$user
SlurmdUser=$user
AuthType=auth/munge
AuthInfo=socket=$folder/munge.socket
CredType=cred/munge
StateSaveLocation=$folder/state
SlurmdSpoolDir=$folder/spool
SlurmctldPidFile=$folder/slurmctld.pid
SlurmdPidFile=$folder/slurmd.pid
SlurmctldLogFile=$folder/slurmctld.log
SlurmdLogFile=$folder/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
MpiDefault=none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU_Memory
ReturnToService=2
MinJobAge=600
NodeName=$host NodeAddr=127.0.0.1 CPUs=$cpus RealMemory=$memory State=UNKNOWN
PartitionName=main Nodes=$host Default=YES MaxTime=INFINITE State=UP
EOF
  slurmctld -f "$SLURM_CONF" || { echo "slurmctld did not start" >&2; return 1; }
  slurmd -f "$SLURM_CONF" || { echo "slurmd did not start" >&2; return 1; }
  for _ in $(seq 300); do
    [ "$(sinfo -h -o %t 2>/dev/null)" = idle ] && break
    sleep 0.1
  done
  [ "$(sinfo -h -o %t 2>/dev/null)" = idle ] || { echo "the node is not idle after 30 s: $(sinfo 2>&1)" >&2; return 1; }
  export ONENODE_DESCRIPTION="$host: $cpus cores, $memory MB, ports $port and $((port + 1))"
}

# Every job first, so that no task outlives its node daemon; then the daemons, and after
# 10 s SIGKILL for any still there.
onenode_stop() {
  local folder=$1 file pid pids=()
  if [ -f "$folder/slurmctld.pid" ]; then
    SLURM_CONF=$folder/slurm.conf scancel --full "--user=$(id -un)" > /dev/null 2>&1
    for _ in $(seq 100); do
      [ -z "$(SLURM_CONF=$folder/slurm.conf squeue -h -o %i 2>/dev/null)" ] && break
      sleep 0.1
    done
  fi
  for file in slurmd.pid slurmctld.pid munged.pid; do
    pid=$(cat "$folder/$file" 2>/dev/null) || continue
    [[ $pid =~ ^[0-9]+$ ]] && kill "$pid" 2>/dev/null && pids+=("$pid")
  done
  local alive
  for _ in $(seq 100); do
    alive=""
    for pid in "${pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=$pid; done
    [ -z "$alive" ] && break
    sleep 0.1
  done
  for pid in "${pids[@]}"; do kill -9 "$pid" 2>/dev/null; done
  return 0
}
