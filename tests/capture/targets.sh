#!/usr/bin/env bash
# Every writer of the capture (a WAV soundtrack, a PNG still, a video) against every kind
# of target: a new file, an existing file (replaced by a rename, its mode kept), a
# symbolic link (kept, the file it leads to written), a named pipe with a reader and a
# listening socket (each reader receives the plain render), a reader that closes the pipe
# before the data comes, a full device and a file system that fills during the write (a
# failure with one message, never "wrote", nothing left behind, the node still there),
# a name of the longest length a file may have, and standard output (the plain render
# and nothing else, the texts on standard error; the video as Matroska read by ffprobe).
# Usage: targets.sh PATH/TO/lumenfalls-capture
source "$(dirname "$0")/lib.sh"
need ffmpeg ffprobe cmp mkfifo python3

# writer | extension | the capture's options, the target's option last
writers=(
  "wav|wav|--to 0.2 --sfx-size 128 --audio-only"
  "png|png|--loading 0.3 --size 64x36 --png"
  "video|mkv|--to 0.3 --fps 10 --size 64x36 --fsaa 1 --sfx-size 128 --out"
)
# Each kind of target, in order: "missing" makes the plain render the others compare with.
kinds=(missing regular symlink pipe socket closed full nearlyfull longname stdout)

mkdir "$WORK/logs"
umask 022
failures=0
complain() { echo "$CAPTURE_NAME: FAIL: $writer, $kind: $*" >&2; failures=$((failures + 1)); }
capture() { "$CAPTURE" $options "$@" > "$WORK/logs/out" 2> "$WORK/logs/err"; }
# The decoded picture and sound, frame by frame: a streamed Matroska file has no index
# at its end, so videos are compared by what they hold, not byte for byte.
decoded() { ffmpeg -v error -i "$1" -map 0 -f framemd5 - | grep -v '^#'; }
same() {
  if [ "$writer" = video ]; then
    [ "$(decoded "$1")" = "$(decoded "$plain")" ] && [ -n "$(decoded "$1")" ]
  else
    cmp -s "$1" "$plain"
  fi
}
listing() { (cd "$1" && find . | sort); }
# Waits a little for the pipe's reader, started in the background, to finish; one that a
# faulty capture left waiting for a writer that never came is stopped.
reader_done() {
  local tries
  for tries in $(seq 50); do kill -0 "$1" 2> /dev/null || break; sleep 0.1; done
  kill "$1" 2> /dev/null
  wait "$1" 2> /dev/null
}
# A failed capture: a non-zero exit code, one message holding $1, no "wrote", and the
# folder as it was.
failed() {
  local code=$1 text=$2 before=$3
  [ "$code" != 0 ] || complain "exit code 0"
  [ "$(grep -c '^lumenfalls-capture: ' "$WORK/logs/err")" = 1 ] && grep -qF -- "$text" "$WORK/logs/err" ||
    complain "want one message holding \"$text\": $(cat "$WORK/logs/err")"
  ! grep -q 'wrote' "$WORK/logs/out" "$WORK/logs/err" || complain "it says it wrote"
  [ "$(listing "$dir")" = "$before" ] || complain "left behind: $(listing "$dir" | tr '\n' ' ')"
}

for entry in "${writers[@]}"; do
  IFS='|' read -r writer extension options <<< "$entry"
  plain=$WORK/$writer-missing/new.$extension
  for kind in "${kinds[@]}"; do
    dir=$WORK/$writer-$kind
    mkdir "$dir"
    case $kind in
    missing)
      capture "$plain" || complain "exit $?: $(cat "$WORK/logs/err")"
      [ "$(ls -A "$dir")" = "new.$extension" ] || complain "the folder holds: $(ls -A "$dir")"
      [ "$(stat -c %a "$plain")" = 644 ] || complain "mode $(stat -c %a "$plain") under umask 022"
      [ -s "$plain" ] || fail "$writer: no plain render to compare with"
      ;;
    regular)
      echo old > "$dir/old.$extension"
      chmod 640 "$dir/old.$extension"
      ln "$dir/old.$extension" "$dir/keep"
      capture "$dir/old.$extension" || complain "exit $?: $(cat "$WORK/logs/err")"
      same "$dir/old.$extension" || complain "the file is not the plain render"
      [ "$(cat "$dir/keep")" = old ] || complain "written in place, not renamed into place"
      [ "$(stat -c %a "$dir/old.$extension")" = 640 ] || complain "its mode 640 was not kept"
      [ "$(ls -A "$dir" | tr '\n' ' ')" = "keep old.$extension " ] || complain "left: $(ls -A "$dir")"
      ;;
    symlink)
      mkdir "$dir/takes"
      echo old > "$dir/takes/take.$extension"
      ln -s "takes/take.$extension" "$dir/link.$extension"
      capture "$dir/link.$extension" || complain "exit $?: $(cat "$WORK/logs/err")"
      [ -L "$dir/link.$extension" ] && [ "$(readlink "$dir/link.$extension")" = "takes/take.$extension" ] ||
        complain "the link was not kept"
      same "$dir/takes/take.$extension" || complain "the file it leads to is not the plain render"
      [ "$(ls -A "$dir/takes")" = "take.$extension" ] || complain "left: $(ls -A "$dir/takes")"
      ;;
    pipe)
      mkfifo "$dir/pipe"
      rm -f "$WORK/logs/received"
      cat "$dir/pipe" > "$WORK/logs/received" &
      reader=$!
      capture "$dir/pipe" || complain "exit $?: $(cat "$WORK/logs/err")"
      reader_done $reader
      same "$WORK/logs/received" || complain "the reader did not receive the plain render"
      [ -p "$dir/pipe" ] && [ "$(ls -A "$dir")" = pipe ] || complain "the folder holds: $(ls -l "$dir")"
      ;;
    socket)
      rm -f "$WORK/logs/received"
      python3 -c '
import socket, sys
server = socket.socket(socket.AF_UNIX)
server.bind(sys.argv[1])
server.listen(1)
connection = server.accept()[0]
with open(sys.argv[2], "wb") as received:
    while True:
        data = connection.recv(65536)
        if not data:
            break
        received.write(data)' "$dir/socket" "$WORK/logs/received" &
      reader=$!
      for tries in $(seq 100); do [ -S "$dir/socket" ] && break; sleep 0.1; done
      capture "$dir/socket" || complain "exit $?: $(cat "$WORK/logs/err")"
      reader_done $reader
      same "$WORK/logs/received" || complain "the reader did not receive the plain render"
      [ -S "$dir/socket" ] && [ "$(ls -A "$dir")" = socket ] || complain "the folder holds: $(ls -l "$dir")"
      ;;
    closed)
      mkfifo "$dir/pipe"
      before=$(listing "$dir")
      # It opens the pipe, as the capture does before its work, and closes it at once.
      (: < "$dir/pipe") &
      reader=$!
      capture "$dir/pipe"
      failed $? "cannot write $dir/pipe: the reader closed it before the end (Broken pipe)" "$before"
      reader_done $reader
      [ -p "$dir/pipe" ] || complain "the named pipe is gone"
      ;;
    full)
      # The full device's own node, made here so that a fault cannot touch /dev.
      if ! mknod "$dir/full" c 1 7 2> /dev/null ||
         [[ "$( (printf x > "$dir/full") 2>&1)" != *'No space left'* ]]; then
        say "$writer, full device: skipped, device nodes cannot be made or used here"
        continue
      fi
      before=$(listing "$dir")
      capture "$dir/full"
      failed $? "cannot write $dir/full: No space left on device" "$before"
      [ -c "$dir/full" ] || complain "the device node is gone"
      ;;
    nearlyfull)
      # A small file system with room for about half the render: the write fails partway
      # (ffmpeg reports a cut-off video and still exits with 0).
      mkdir "$dir/fs"
      if ! mount -t tmpfs -o size=256k tmpfs "$dir/fs" 2> /dev/null; then
        say "$writer, nearly full file system: skipped, a tmpfs cannot be mounted here"
        continue
      fi
      room=$(( $(stat -c %s "$plain") / 2 / 4096 * 4 ))
      dd if=/dev/zero of="$dir/fs/filler" bs=1k count=$((256 - room)) 2> /dev/null
      before=$(listing "$dir")
      capture "$dir/fs/new.$extension"
      failed $? "No space left on device" "$before"
      umount "$dir/fs"
      ;;
    longname)
      # The longest name a file may have here; its temporary name must fit too.
      long=$(printf "%0$((255 - ${#extension} - 1))d.%s" 0 "$extension")
      capture "$dir/$long" || complain "exit $?: $(cat "$WORK/logs/err")"
      same "$dir/$long" || complain "the file is not the plain render"
      [ "$(ls -A "$dir")" = "$long" ] || complain "the folder holds: $(ls -A "$dir")"
      ;;
    stdout)
      if [ "$writer" = video ]; then
        probed=$("$CAPTURE" $options - 2> "$WORK/logs/err" | tee "$dir/received.mkv" |
          ffprobe -v error -count_frames -show_entries format=format_name:stream=codec_name,width,height,nb_read_frames \
            -of csv=p=0 -i -) || complain "exit ${PIPESTATUS[*]}: $(cat "$WORK/logs/err")"
        [ "$(echo $probed)" = 'h264,64,36,3 flac,3 "matroska,webm"' ] || complain "ffprobe found: $(echo $probed)"
        same "$dir/received.mkv" || complain "standard output did not carry the plain render"
      else
        "$CAPTURE" $options - 2> "$WORK/logs/err" | cmp -s - "$plain" ||
          complain "exit ${PIPESTATUS[0]}, standard output is not the plain render alone: $(cat "$WORK/logs/err")"
      fi
      grep -q '^lumenfalls-capture: wrote standard output\|^wrote standard output' "$WORK/logs/err" ||
        complain "standard error lacks the summary: $(cat "$WORK/logs/err")"
      ;;
    esac
  done
  say "$writer: ${kinds[*]}"
done
[ "$failures" = 0 ] || fail "$failures checks failed"
say "every writer wrote or failed as each kind of target asks"
