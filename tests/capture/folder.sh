#!/usr/bin/env bash
# One second at 160x90 and 10 frames per second into a folder, with no ffmpeg on the
# PATH: exactly ten PNG frames of that size, each the picture the demo renders at
# 1 + i / 10 s, and a WAV file of exactly 44100 sample frames that equals the song's
# samples from 1 s on (the same sample buffer written from 0 s by --audio-only). Then
# how a folder holds exactly one capture or none: reused, replaced, interrupted, shared.
# Usage: folder.sh PATH/TO/lumenfalls-capture
source "$(dirname "$0")/lib.sh"
need compare identify cmp
# The small music texture keeps the blocks that cover the span cheap.
mkdir "$WORK/no-ffmpeg"
PATH=$WORK/no-ffmpeg "$CAPTURE" --out "$WORK/frames" --size 160x90 --fps 10 --from 1 --to 2 \
  --sfx-size 128 > "$WORK/log" 2> "$WORK/err" ||
  fail "the capture failed: $(cat "$WORK/err")"

expected=$(printf 'frame%06d.png\n' 0 1 2 3 4 5 6 7 8 9; echo soundtrack.wav)
[ "$(ls "$WORK/frames")" = "$expected" ] || fail "the folder holds: $(ls "$WORK/frames" | tr '\n' ' ')"
for frame in "$WORK"/frames/frame*.png; do
  size=$(identify -format '%wx%h' "$frame") || fail "$frame is no picture"
  [ "$size" = 160x90 ] || fail "$(basename "$frame") is $size, not 160x90"
done

# The WAV header states exactly one second, and the file holds it.
header=$(od -An -tu4 -j40 -N4 "$WORK/frames/soundtrack.wav" | tr -d ' ')
[ "$header" = $((44100 * 4)) ] || fail "the WAV header states $header data bytes, not $((44100 * 4))"
frames=$(wav_frames "$WORK/frames/soundtrack.wav")
[ "$frames" = 44100 ] || fail "soundtrack.wav holds $frames sample frames, not 44100"
"$CAPTURE" --audio-only "$WORK/song.wav" --to 2 --sfx-size 128 > /dev/null 2> "$WORK/err" ||
  fail "--audio-only failed: $(cat "$WORK/err")"
cmp -s <(tail -c +$((44 + 44100 * 4 + 1)) "$WORK/song.wav") <(tail -c +45 "$WORK/frames/soundtrack.wav") ||
  fail "soundtrack.wav is not the song's samples 44100 to 88199"
silent=$(tail -c +45 "$WORK/frames/soundtrack.wav" | od -An -v -tx1 | tr -d ' \n' | tr -d 0 | wc -c)
[ "$silent" -gt 0 ] || fail "soundtrack.wav is all silence"

# Frame 5 is the demo at 1.5 s exactly; frame 4 (1.4 s) is not, so the check can tell.
"$CAPTURE" --png "$WORK/demo-1.5.png" --frame 1.5 --size 160x90 > /dev/null 2>&1 ||
  fail "the still at 1.5 s failed"
differing() { compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1; }
same=$(differing "$WORK/demo-1.5.png" "$WORK/frames/frame000005.png")
[ "$same" = 0 ] || fail "frame000005.png differs from the demo at 1.5 s in $same pixels"
other=$(differing "$WORK/demo-1.5.png" "$WORK/frames/frame000004.png")
[ "$other" != 0 ] || fail "frame000004.png (1.4 s) equals the demo at 1.5 s: the frames' times cannot be told apart"
say "10 frames of 160x90, frame 5 the demo at 1.5 s, and 44100 sample frames of the song from 1 s"

# A folder that holds a capture is refused and left as it was; with --replace the new
# capture takes its place whole, and only once complete: an interrupted one leaves the
# old capture as it was, and a folder that this capture made is gone again.
small=(--size 64x36 --fps 4 --sfx-size 128 --mute)
sums() { (cd "$1" && find . | sort && find . -type f | sort | xargs -r md5sum); }
# Waits until a capture has made its hidden folder of unfinished files in folder $1.
staged() {
  local tries
  for tries in $(seq 300); do compgen -G "$1/.capture.*" > /dev/null && return 0; sleep 0.1; done
  fail "no capture began to write into $1"
}
before=$(sums "$WORK/frames")
PATH=$WORK/no-ffmpeg "$CAPTURE" --out "$WORK/frames" "${small[@]}" --from 20 --to 20.5 \
  > /dev/null 2> "$WORK/err"
code=$?
[ "$code" = 2 ] && grep -q "frames holds an earlier capture" "$WORK/err" ||
  fail "a folder that holds a capture was not refused (exit $code): $(cat "$WORK/err")"
[ "$(sums "$WORK/frames")" = "$before" ] || fail "the refused capture changed the folder"
"$CAPTURE" --out "$WORK/frames" "${small[@]}" --from 20 --to 30 --replace > /dev/null 2>&1 &
staged "$WORK/frames"
kill -INT $!
wait $!
code=$?
[ "$code" = 130 ] || fail "Ctrl+C during a --replace capture: exit $code, not 130"
[ "$(sums "$WORK/frames")" = "$before" ] || fail "the interrupted --replace capture changed the folder"
"$CAPTURE" --out "$WORK/frames" "${small[@]}" --from 20 --to 20.5 --replace > /dev/null 2> "$WORK/err" ||
  fail "--replace failed: $(cat "$WORK/err")"
[ "$(ls -A "$WORK/frames")" = "$(printf 'frame%06d.png\n' 0 1; echo soundtrack.wav)" ] ||
  fail "after --replace the folder holds: $(ls -A "$WORK/frames" | tr '\n' ' ')"
[ "$(wav_frames "$WORK/frames/soundtrack.wav")" = 22050 ] || fail "the replaced soundtrack is not 0.5 s"
"$CAPTURE" --out "$WORK/new" "${small[@]}" --from 20 --to 30 > /dev/null 2>&1 &
staged "$WORK/new"
kill -TERM $!
wait $!
code=$?
[ "$code" = 143 ] || fail "SIGTERM during a capture: exit $code, not 143"
[ ! -e "$WORK/new" ] || fail "the interrupted capture left the folder it made: $(ls -A "$WORK/new")"

# Two captures into one folder: the second is refused while the first writes, and the
# first finishes alone.
"$CAPTURE" --out "$WORK/shared" "${small[@]}" --from 20 --to 20.5 > /dev/null 2> "$WORK/err-first" &
first=$!
staged "$WORK/shared"
kill -STOP $first
"$CAPTURE" --out "$WORK/shared" "${small[@]}" --from 30 --to 30.25 > /dev/null 2> "$WORK/err"
code=$?
kill -CONT $first
[ "$code" = 2 ] && grep -q "another capture is writing into $WORK/shared" "$WORK/err" ||
  fail "a second capture into a folder being written was not refused (exit $code): $(cat "$WORK/err")"
wait $first || fail "the first capture failed: $(cat "$WORK/err-first")"
[ "$(ls -A "$WORK/shared")" = "$(printf 'frame%06d.png\n' 0 1; echo soundtrack.wav)" ] ||
  fail "the shared folder holds: $(ls -A "$WORK/shared" | tr '\n' ' ')"

# Through a symbolic link to a folder not yet made, the folder it leads to is made.
ln -s made "$WORK/link"
"$CAPTURE" --out "$WORK/link" "${small[@]}" --from 20 --to 20.25 > /dev/null 2> "$WORK/err" ||
  fail "a capture through a link to a folder not yet made failed: $(cat "$WORK/err")"
[ -L "$WORK/link" ] && [ "$(ls -A "$WORK/made")" = "$(printf 'frame000000.png\nsoundtrack.wav')" ] ||
  fail "through the link, the folder made holds: $(ls -A "$WORK/made" | tr '\n' ' ')"
say "a folder holding a capture refused, replaced whole with --replace, kept when interrupted; a shared folder refused; a made folder removed when interrupted; a link to a folder to be made followed"
