#!/usr/bin/env bash
# A capture in parts: the parts of a span hold exactly the frames of a one-machine capture
# of it, byte for byte, each part its even run of them with a manifest, and joined they
# make the one-machine video (decoded frames and sound); a complete part is left alone,
# one made with other settings refused by name, one interrupted half-way renders only its
# missing frames when run again; a join of parts missing, incomplete or made otherwise is
# refused by their names and writes nothing.
# Usage: parts.sh PATH/TO/lumenfalls-capture
source "$(dirname "$0")/lib.sh"
need cmp ffmpeg
span=(--size 64x36 --fps 20 --from 67.74 --to 68.74 --fsaa 1 --sfx-size 128)

"$CAPTURE" --out "$WORK/whole" "${span[@]}" > /dev/null 2> "$WORK/err" ||
  fail "the one-machine capture failed: $(cat "$WORK/err")"
for part in 1 2 3; do
  "$CAPTURE" --out "$WORK/parts" --part $part/3 "${span[@]}" > /dev/null 2> "$WORK/err" ||
    fail "part $part of 3 failed: $(cat "$WORK/err")"
done
# 20 frames in 3 parts: 6, 7 and 7, every one equal to the one-machine capture's.
for part in 1 2 3; do
  folder=$WORK/parts/part-$part-of-3
  grep -qx "complete yes" "$folder/manifest.txt" || fail "part $part's manifest: $(cat "$folder/manifest.txt")"
  ls "$folder" | grep -v '^frame[0-9]*\.png$' | grep -qvx manifest.txt &&
    fail "part $part's folder holds more: $(ls -A "$folder" | tr '\n' ' ')"
done
counts=$(for part in 1 2 3; do ls "$WORK/parts/part-$part-of-3" | grep -c '^frame'; done | tr '\n' ' ')
[ "$counts" = "6 7 7 " ] || fail "the parts hold $counts frames, not 6 7 7"
grep -qx "frames 6 to 13" "$WORK/parts/part-2-of-3/manifest.txt" || fail "part 2 does not hold frames 6 to 12"
for frame in "$WORK"/whole/frame*.png; do
  name=$(basename "$frame")
  cmp -s "$frame" "$WORK"/parts/part-*-of-3/"$name" || fail "$name of the parts differs from the one-machine capture's"
done
say "3 parts of 20 frames: 6, 7 and 7, each frame equal to the one-machine capture's"

# Joined, the parts are the one-machine video: every decoded frame and the sound.
decoded() { ffmpeg -v error -i "$1" -f framemd5 - | grep -v '^#'; }
"$CAPTURE" --join "$WORK/parts" --out "$WORK/joined.mkv" > /dev/null 2> "$WORK/err" ||
  fail "the join failed: $(cat "$WORK/err")"
"$CAPTURE" --out "$WORK/whole.mkv" "${span[@]}" > /dev/null 2> "$WORK/err" ||
  fail "the one-machine video failed: $(cat "$WORK/err")"
[ "$(decoded "$WORK/joined.mkv" | md5sum)" = "$(decoded "$WORK/whole.mkv" | md5sum)" ] ||
  fail "the joined video's frames or sound differ from the one-machine video's"
[ "$(decoded "$WORK/joined.mkv" | grep -c '^0,')" = 20 ] || fail "the joined video does not hold 20 frames"
say "the 3 parts joined decode to the one-machine video's frames and sound"

# A complete part renders nothing; other settings are refused, naming the difference, and
# leave the part as it was.
sums() { (cd "$1" && ls -l --time-style=+%s.%N && cat ./* | md5sum); }
before=$(sums "$WORK/parts/part-2-of-3")
"$CAPTURE" --out "$WORK/parts" --part 2/3 "${span[@]}" > /dev/null 2> "$WORK/err" ||
  fail "a complete part run again failed: $(cat "$WORK/err")"
grep -q "part-2-of-3 is complete: nothing to render" "$WORK/err" || fail "a complete part run again: $(cat "$WORK/err")"
"$CAPTURE" --out "$WORK/parts" --part 2/3 "${span[@]}" --size 32x18 > /dev/null 2> "$WORK/err"
code=$?
[ "$code" = 2 ] && grep -q "part-2-of-3 was made with --size 64x36, not 32x18" "$WORK/err" ||
  fail "a part made with another size was not refused by name (exit $code): $(cat "$WORK/err")"
"$CAPTURE" --out "$WORK/parts" --part 2/4 "${span[@]}" > /dev/null 2>&1 ||
  fail "part 2 of 4 beside the parts of 3 failed"
[ "$(sums "$WORK/parts/part-2-of-3")" = "$before" ] || fail "running part 2 of 3 again changed it"
say "a complete part left alone; other settings refused by name"

# Interrupted half-way, a part keeps its whole frames and no half-written one, and run
# again renders only the rest.
long=(--size 64x36 --fps 60 --from 67.74 --to 69.74 --fsaa 1 --sfx-size 128)
"$CAPTURE" --out "$WORK/long.parts" --part 1/1 "${long[@]}" > /dev/null 2> "$WORK/err" &
pid=$!
for _ in $(seq 600); do
  [ "$(ls "$WORK/long.parts/part-1-of-1" 2>/dev/null | grep -c '^frame')" -ge 10 ] && break
  sleep 0.1
done
kill -INT $pid
wait $pid
code=$?
[ "$code" = 130 ] || fail "Ctrl+C during a part: exit $code, not 130"
folder=$WORK/long.parts/part-1-of-1
grep -qx "complete no" "$folder/manifest.txt" || fail "the interrupted part's manifest: $(cat "$folder/manifest.txt")"
ls -A "$folder" | grep -q '^\.' && fail "the interrupted part left a temporary file: $(ls -A "$folder" | tr '\n' ' ')"
kept=$(ls "$folder" | grep -c '^frame')
[ "$kept" -ge 10 ] && [ "$kept" -lt 120 ] || fail "the interrupted part holds $kept frames"
"$CAPTURE" --out "$WORK/long.parts" --part 1/1 "${long[@]}" > /dev/null 2> "$WORK/err" ||
  fail "the interrupted part run again failed: $(cat "$WORK/err")"
grep -q "wrote $folder: $((120 - kept)) frames of 64x36 (frames 0 to 119 of 120, $kept rendered before)" "$WORK/err" ||
  fail "the resumed part did not render only the $((120 - kept)) missing frames: $(cat "$WORK/err")"
"$CAPTURE" --out "$WORK/longwhole" "${long[@]}" > /dev/null 2>&1 || fail "the long one-machine capture failed"
for frame in "$WORK"/longwhole/frame*.png; do
  cmp -s "$frame" "$folder/$(basename "$frame")" || fail "$(basename "$frame") of the resumed part differs"
done
grep -qx "complete yes" "$folder/manifest.txt" || fail "the resumed part is not marked complete"
say "interrupted after $kept of 120 frames, the part rendered only the other $((120 - kept)), equal to a one-machine capture"

# A join refuses, by name and without writing anything, a part missing, incomplete, made
# with other settings or by another build.
refused() {  # FOLDER EXPECTED: the join of FOLDER is refused with EXPECTED
  rm -f "$WORK/refused.mkv"
  "$CAPTURE" --join "$1" --out "$WORK/refused.mkv" > /dev/null 2> "$WORK/err"
  local code=$?
  [ "$code" = 2 ] && grep -qF "$2" "$WORK/err" || fail "the join of $1 was not refused with \"$2\" (exit $code): $(cat "$WORK/err")"
  [ ! -e "$WORK/refused.mkv" ] && [ -z "$(ls -A "$WORK" | grep refused)" ] || fail "the refused join wrote $(ls -A "$WORK" | grep refused)"
}
mkdir "$WORK/some"
cp -r "$WORK/parts/part-1-of-3" "$WORK/parts/part-3-of-3" "$WORK/some"
refused "$WORK/some" "cannot join $WORK/some: part-2-of-3 is missing"
refused "$WORK/parts" "$WORK/parts holds parts of different splits (into 3 and 4 parts)"
mkdir "$WORK/unfinished" "$WORK/rebuilt"
cp -r "$WORK"/parts/part-*-of-3 "$WORK/unfinished"
cp -r "$WORK"/parts/part-*-of-3 "$WORK/rebuilt"
sed -i 's/^complete yes$/complete no/' "$WORK/unfinished/part-2-of-3/manifest.txt"
rm "$WORK/unfinished/part-1-of-3/frame000003.png"
refused "$WORK/unfinished" "cannot join $WORK/unfinished: part-1-of-3 lacks frame000003.png; part-2-of-3 is incomplete"
mkdir "$WORK/mixed"
"$CAPTURE" --out "$WORK/mixed" --part 1/2 "${span[@]}" > /dev/null 2>&1 &&
  "$CAPTURE" --out "$WORK/mixed" --part 2/2 "${span[@]}" --fps 10 > /dev/null 2>&1 || fail "the mixed parts failed"
refused "$WORK/mixed" "part-2-of-2 was made with --fps 10, not 20"
sed -i 's/^build .*/build 0000000000000000/' "$WORK/rebuilt/part-3-of-3/manifest.txt"
refused "$WORK/rebuilt" "part-3-of-3 was made with the build's shader, score and font data 0000000000000000, not "
say "joins refused by name: a missing part, unfinished ones, two splits, one of another frame rate, one of another build"
