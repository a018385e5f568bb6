#!/usr/bin/env bash
# Stills: several --png --frame pairs in one run, each the picture the demo's frame loop
# renders at its time (a one-frame folder capture), with and without the debug display;
# the emblem scene, which the timeline never shows, starts as one flat blue-grey and ends
# plain white; the loading screen at two progress values, its draws timed; a shader file
# linked with a library symbol named on the command line.
# Usage: still.sh PATH/TO/lumenfalls-capture
source "$(dirname "$0")/lib.sh"
need compare convert identify

differing() { compare -metric AE -fuzz 2% "$1" "$2" null: 2>&1; }
for extra in "" --debug-display; do
  name=stills${extra:+-debug}
  "$CAPTURE" --png "$WORK/$name-80.png" --frame 80 --png "$WORK/$name-12.png" --frame 12 \
    --size 160x90 --fsaa 9 $extra > /dev/null 2> "$WORK/err" ||
    fail "two stills $extra failed: $(cat "$WORK/err")"
  [ "$(grep -c '^lumenfalls-capture: wrote ' "$WORK/err")" = 2 ] ||
    fail "two stills $extra did not report two files: $(cat "$WORK/err")"
  "$CAPTURE" --out "$WORK/$name" --from 80 --to 80.05 --fps 10 --size 160x90 --fsaa 9 --mute \
    $extra > /dev/null 2> "$WORK/err" || fail "the one-frame capture $extra failed: $(cat "$WORK/err")"
  same=$(differing "$WORK/$name/frame000000.png" "$WORK/$name-80.png")
  [ "$same" = 0 ] || fail "the still at 80 s $extra differs from the demo's frame in $same pixels"
done
"$CAPTURE" --png "$WORK/alone-12.png" --frame 12 --size 160x90 --fsaa 9 > /dev/null 2>&1 ||
  fail "--png --frame 12 failed"
same=$(differing "$WORK/alone-12.png" "$WORK/stills-12.png")
[ "$same" = 0 ] || fail "the second still of a run differs from the same still alone in $same pixels"
other=$(differing "$WORK/stills-80.png" "$WORK/stills-debug-80.png")
[ "$other" != 0 ] || fail "--debug-display changed nothing in the still at 80 s"
say "two stills in one run equal the demo's frames at 80 s (with and without the debug display) and at 12 s"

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

# The loading screen: each draw timed on standard output, the file of the chosen size,
# and the progress reaching the shader.
"$CAPTURE" --loading 0 --png "$WORK/loading-0.png" --size 64x36 --draws 2 > "$WORK/out" 2> "$WORK/err" ||
  fail "--loading 0 failed: $(cat "$WORK/err")"
grep -q '^draw 1 at 64x36: [0-9.]* ms$' "$WORK/out" && grep -q '^draw 2 at 64x36: [0-9.]* ms$' "$WORK/out" ||
  fail "--draws 2 did not print two draw times: $(cat "$WORK/out")"
[ "$(identify -format '%wx%h' "$WORK/loading-0.png")" = 64x36 ] || fail "loading-0.png is not 64x36"
"$CAPTURE" --loading 0.75 --png "$WORK/loading-0.75.png" --size 64x36 > /dev/null 2>&1 ||
  fail "--loading 0.75 failed"
other=$(differing "$WORK/loading-0.png" "$WORK/loading-0.75.png")
[ "$other" != 0 ] || fail "the loading screen looks the same at progress 0 and 0.75"
say "the loading screen: draws timed, progress 0 and 0.75 differ"

# A shader file with a library symbol by name: a box of half-size 0.25 around the centre,
# orange with iTime = 2 (green 0.2), on blue. Without the symbol it cannot link.
cat > "$WORK/box.frag" <<'GLSL'
#version 130
uniform vec2 iResolution;
uniform float iTime;
void dbox(in vec2 x, in vec2 b, out float d);
void main()
{
    float d;
    dbox(gl_FragCoord.xy / iResolution - 0.5, vec2(0.25), d);
    gl_FragColor = d < 0. ? vec4(1., iTime / 10., 0., 1.) : vec4(0., 0., 1., 1.);
}
GLSL
"$CAPTURE" --shader "$WORK/box.frag" --with dbox --time 2 --png "$WORK/box.png" --size 32x32 \
  > /dev/null 2> "$WORK/err" || fail "--shader --with dbox failed: $(cat "$WORK/err")"
colours=$(convert "$WORK/box.png" -unique-colors -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | sort | tr '\n' ' ')
[ "$colours" = "#0000FF #FF3300 " ] || fail "the box shader shows $colours, want #0000FF #FF3300"
centre=$(convert "$WORK/box.png" -format '%[hex:p{16,16}]' info:)
[ "$centre" = FF3300 ] || fail "the centre of the box shader is $centre, want FF3300"
"$CAPTURE" --shader "$WORK/box.frag" --png "$WORK/unlinked.png" --size 32x32 > /dev/null 2> "$WORK/err"
code=$?
[ "$code" = 1 ] && grep -q "box.frag does not link with its symbols" "$WORK/err" ||
  fail "a shader without its symbol: exit $code, $(cat "$WORK/err")"
[ ! -e "$WORK/unlinked.png" ] || fail "a shader that does not link left a picture"
say "a shader file linked with dbox by name: its box in the colour of iTime"

# SIGTERM ends a still that takes most of a minute on llvmpipe, during its render: exit
# 143 and no file, neither the still nor its temporary file.
"$CAPTURE" --png "$WORK/large.png" --frame 100 --size 2048x2048 --fsaa 1 > /dev/null 2> "$WORK/err" &
sleep 2
kill -TERM $!
wait $!
code=$?
[ "$code" = 143 ] || fail "SIGTERM during a large still: exit $code, not 143: $(cat "$WORK/err")"
leftovers=$(find "$WORK" -name '*large*')
[ -z "$leftovers" ] || fail "the interrupted still left: $leftovers"
say "SIGTERM during a large still ends it with 143 and leaves no file"
