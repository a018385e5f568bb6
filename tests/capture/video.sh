#!/usr/bin/env bash
# A short .mkv from the start of Branch: ffprobe finds exactly the frames of the span
# at the chosen size, and the FLAC track decodes to exactly the song's samples of the
# same span. Then an ffmpeg that stops early: the capture fails with a message and
# leaves no video and no temporary file behind.
# Usage: video.sh PATH/TO/lumenfalls-capture
source "$(dirname "$0")/lib.sh"
need ffmpeg ffprobe cmp

# Branch starts at 67.73999786376953 s: frames at +0.0 ... +0.5 s lie before 68.24.
"$CAPTURE" --out "$WORK/branch.mkv" --size 160x90 --fps 10 --from Branch --to 68.24 \
  --fsaa 4 --sfx-size 128 > "$WORK/log" 2> "$WORK/err" ||
  fail "the capture failed: $(cat "$WORK/err")"
probe() { ffprobe -v error -select_streams "$1" -count_frames -show_entries "$2" -of csv=p=0 "$WORK/branch.mkv"; }
video=$(probe v:0 stream=codec_name,width,height,nb_read_frames)
[ "$video" = "h264,160,90,6" ] || fail "video stream (codec,width,height,frames): $video, want h264,160,90,6"
audio=$(probe a:0 stream=codec_name,sample_rate,channels)
[ "$audio" = "flac,44100,2" ] || fail "audio stream (codec,rate,channels): $audio, want flac,44100,2"

# 6 frames at 10 per second are 26460 sample frames; --audio-only writes the same span
# of the sample buffer from the same first sample frame.
ffmpeg -v error -i "$WORK/branch.mkv" -map 0:a -f s16le - > "$WORK/decoded.raw" ||
  fail "ffmpeg cannot decode the sound of branch.mkv"
decoded=$(( $(stat -c %s "$WORK/decoded.raw") / 4 ))
[ "$decoded" = 26460 ] || fail "the sound lasts $decoded sample frames, not 26460"
"$CAPTURE" --audio-only "$WORK/span.wav" --from Branch --to 68.34 --sfx-size 128 \
  > /dev/null 2> "$WORK/err" || fail "--audio-only failed: $(cat "$WORK/err")"
[ "$(wav_frames "$WORK/span.wav")" = 26460 ] || fail "span.wav holds $(wav_frames "$WORK/span.wav") sample frames"
cmp -s "$WORK/decoded.raw" <(tail -c +45 "$WORK/span.wav") ||
  fail "the video's sound is not the song's samples from the start of Branch"
say "branch.mkv: 6 frames of 160x90 and 26460 sample frames equal to the song's"

# An ffmpeg that reads a little, writes junk into its output and exits with 3.
mkdir "$WORK/bin" "$WORK/out"
cat > "$WORK/bin/ffmpeg" <<'FAKE'
#!/bin/sh
head -c 1000 > /dev/null
for last; do :; done
echo junk > "${last#file:}"
echo "fake ffmpeg gives up" >&2
exit 3
FAKE
chmod +x "$WORK/bin/ffmpeg"
PATH=$WORK/bin:$PATH "$CAPTURE" --out "$WORK/out/broken.mp4" --size 160x90 --fps 10 --from 80 \
  --to 82 --fsaa 1 --mute > /dev/null 2> "$WORK/err"
code=$?
[ "$code" != 0 ] || fail "the capture reported success although ffmpeg failed"
grep -q "^lumenfalls-capture: ffmpeg stopped reading frames: it exited with code 3" "$WORK/err" ||
  fail "no message about the failed ffmpeg: $(cat "$WORK/err")"
[ -z "$(ls -A "$WORK/out")" ] || fail "the failed capture left: $(ls -A "$WORK/out" | tr '\n' ' ')"
say "a failing ffmpeg: exit $code, a message, and nothing left behind"
