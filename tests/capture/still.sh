#!/usr/bin/env bash
# Stills: --png --frame T equals the frame the demo's pass chain renders at T (through
# lumenfalls-picture), with and without the debug display; the emblem scene, which the
# timeline never shows, starts as one flat blue-grey and ends plain white.
# Usage: still.sh PATH/TO/lumenfalls-capture PATH/TO/lumenfalls-picture
source "$(dirname "$0")/lib.sh"
PICTURE=${2:?the lumenfalls-picture binary is the second argument}
need compare convert

for extra in "" --debug-display; do
  "$CAPTURE" --png "$WORK/still.png" --frame 80 --size 160x90 --fsaa 9 $extra > /dev/null 2> "$WORK/err" ||
    fail "--png --frame 80 $extra failed: $(cat "$WORK/err")"
  "$PICTURE" --frame 80 --size 160x90 --fsaa 9 $extra --out "$WORK/demo.png" > /dev/null ||
    fail "lumenfalls-picture failed"
  differing=$(compare -metric AE -fuzz 2% "$WORK/demo.png" "$WORK/still.png" null: 2>&1)
  [ "$differing" = 0 ] || fail "the still at 80 s $extra differs from the demo's frame in $differing pixels"
done
say "the stills at 80 s equal the demo's frames"

# time | the one colour of the whole picture (8-bit sRGB): (0.18, 0.24, 0.31), then white
for entry in "0|#2E3D4F" "12|#FFFFFF"; do
  IFS='|' read -r time colour <<< "$entry"
  "$CAPTURE" --png "$WORK/emblem.png" --program emblem --time "$time" --size 64x36 > /dev/null 2> "$WORK/err" ||
    fail "--program emblem --time $time failed: $(cat "$WORK/err")"
  colours=$(convert "$WORK/emblem.png" -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}')
  [ "$colours" = "$colour" ] || fail "the emblem scene at $time s shows $(echo $colours), want only $colour"
done
"$CAPTURE" --png "$WORK/emblem.png" --program emblem --time 5 --size 64x36 > /dev/null 2>&1 ||
  fail "--program emblem --time 5 failed"
count=$(convert "$WORK/emblem.png" -unique-colors -format %w info:)
[ "$count" -gt 20 ] || fail "the emblem scene at 5 s shows only $count colours"
say "the emblem scene: flat at 0 s, white at 12 s, a picture at 5 s"
