#!/usr/bin/env bash
# End-to-end: the makers' mode on a copy of the GLSL tree. The demo plays Branch, paused
# so that its frame holds still; the scene's colour is edited and saved as editors do
# (a new file renamed over the old): the picture changes and the log says the program
# was linked again. A syntax error saved: one log message names the edited file and the
# line, the picture keeps the last good program with a red marker in its top left corner
# and the file's name beside it. The error mended: the first picture again, without the
# marker. Then the keys that move through time, the debug display's status line, the loop
# of a scene and the pause at the end. One run, one loading.
# Usage: live.sh PATH/TO/lumenfalls SOURCE_DIR
E2E_SCREEN_WIDTH=480 E2E_SCREEN_HEIGHT=360
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
SOURCE_DIR=$2
e2e_init "$1"
E2E_TIMEOUT=${E2E_TIMEOUT_LONG:-900}

mkdir -p "$E2E_WORK/tree"
cp -r "$SOURCE_DIR/glsl" "$E2E_WORK/tree/"
scene="$E2E_WORK/tree/glsl/scenes/branch.frag"
cp "$scene" "$E2E_WORK/branch.orig"
# Saves text as the scene's file the way many editors do: a temporary file renamed over it.
save() { printf '%s' "$1" >"$scene.swp" && mv "$scene.swp" "$scene"; }

E2E_ARGS=(--live "$E2E_WORK/tree")
e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
e2e_scroll "$E2E_WINDOW" "$SCENE_ARROW_X" "$SCENE_ARROW_Y" down 2
e2e_ping "$E2E_WINDOW" 1
e2e_focus "$E2E_WINDOW"
e2e_keys Return
e2e_wait_window "$DEMO_TITLE"
demo=$E2E_WINDOW
e2e_wait_log "Live: reading the shaders from $E2E_WORK/tree/glsl"
e2e_wait_log "Live: playing; saved changes under $E2E_WORK/tree/glsl are built again"
e2e_focus "$demo"
e2e_keys space

shot() { import -window root "$E2E_WORK/$1.png" 2>/dev/null || e2e_fail "cannot take a screenshot"; }
difference() { compare -metric AE "$E2E_WORK/$1.png" "$E2E_WORK/$2.png" null: 2>&1 || true; }
# The paused frame is drawn again every turn: two screenshots seconds apart agree.
still() { shot "$1"; sleep 3; shot "$1.again"; [ "$(difference "$1" "$1.again")" = 0 ]; }
# The colour of the pixel at x,y of a screenshot, as ImageMagick writes it.
pixel() { convert "$E2E_WORK/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
logged() { grep -c "$1" "$E2E_LOG" || true; }

e2e_wait_program "the paused picture to hold still" still first
# The scene's colour: red and blue swapped.
save "$(sed 's/fragColor = vec4(clamp(col, 0., 1.), 1.);/fragColor = vec4(clamp(col.bgr, 0., 1.), 1.);/' "$E2E_WORK/branch.orig")"
e2e_wait_log "Live: BranchProgram linked again"
e2e_wait_program "the edited picture to hold still" still edited
[ "$(difference first edited)" != 0 ] || e2e_fail "the picture did not change with the edited scene"
e2e_say "the edited colour shows: $(difference first edited) pixels changed"

# A syntax error on line 3 of the file.
save "$(sed '3s/^/this is not GLSL;\n/' "$E2E_WORK/branch.orig")"
e2e_wait_log "Live: glsl/scenes/branch.frag does not compile:"
grep -q "glsl/scenes/branch.frag:3" "$E2E_LOG" || e2e_fail "the compiler's message does not name glsl/scenes/branch.frag:3"
[ "$(logged 'does not compile')" = 1 ] || e2e_fail "the error was logged $(logged 'does not compile') times"
e2e_wait_program "the picture with the marker to hold still" still broken
case "$(pixel broken 2 2)" in srgb\(255,0,0\)) ;; *) e2e_fail "no red marker in the top left corner: $(pixel broken 2 2)" ;; esac
# Away from the marker, the picture of the last good program.
for picture in edited broken; do convert "$E2E_WORK/$picture.png" -crop 400x300+60+60 +repage "$E2E_WORK/$picture.inner.png"; done
[ "$(difference edited.inner broken.inner)" = 0 ] || e2e_fail "the last good program does not draw on while the scene fails"

save "$(cat "$E2E_WORK/branch.orig")"
e2e_wait_program "the mended scene to link" sh -c "[ \$(grep -c 'Live: BranchProgram linked again' '$E2E_LOG') -ge 2 ]"
e2e_wait_program "the mended picture to hold still" still mended
[ "$(difference first mended)" = 0 ] || e2e_fail "the mended scene does not draw the first picture again: $(difference first mended) pixels differ"
e2e_say "a syntax error shows the marker and keeps the last good program; mended, the first picture again"

# The failing file's name beside the marker: light strokes in the band at the top.
convert "$E2E_WORK/broken.png" -crop 280x20+50+12 +repage -threshold 55% -format "%[fx:mean]" info: >"$E2E_WORK/ink" ||
  e2e_fail "cannot measure the name's band"
awk '{ exit !($1 > 0.01) }' "$E2E_WORK/ink" || e2e_fail "no file name beside the marker (ink $(cat "$E2E_WORK/ink"))"

# Moving through time, paused: after each key the next frame logs where the clock is,
# read from the playback position, so the sound follows every move. The tempo map puts
# bar 15.997 at the start of Forest Inside (30.96 s at 0.5167 beats a second); twelve
# bars on from Mountains' start (92.9 s, bar 48.001) cross the tempo changes at bars 56,
# 58 and 60 (at 0.5167 beats a second throughout they would end at 116.12 s).
move() {
  local before
  before=$(logged "Live: at $2")
  e2e_keys "$1"
  e2e_wait_program "\"$1\" to log \"Live: at $2\"" sh -c "[ \$(grep -c 'Live: at $2' '$E2E_LOG') -gt $before ]"
}
move Home "0.00 s  bar 0 step 0  Forest Mountains"
move Next "30.96 s  bar 15 step 11  Forest Inside"
move Right "32.90 s  bar 16 step 11  Forest Inside"
move Left "30.96 s  bar 15 step 11  Forest Inside"
move Left "29.02 s  bar 14 step 11  Forest Mountains"
move period "29.04 s  bar 15 step 0  Forest Mountains"
move comma "29.02 s  bar 14 step 11  Forest Mountains"
move Prior "0.00 s  bar 0 step 0  Forest Mountains"
move Next "30.96 s  bar 15 step 11  Forest Inside"
move Next "67.74 s  bar 35 step 0  Branch"
move Next "92.90 s  bar 48 step 0  Mountains"
for bar in 49 50 51 52 53 54 55 56 57 58 59; do e2e_keys Right; done
move Right "115.95 s  bar 60 step 0  Mountains"
e2e_say "Home, Page Up and Down, Left and Right, comma and period move the clock"

# The debug display shows the clock's place along the bottom, below the display's own
# window: the band there changes.
e2e_wait_program "the paused picture to hold still" still nodebug
e2e_keys Return
e2e_wait_program "the debug display to hold still" still debug
for picture in nodebug debug; do convert "$E2E_WORK/$picture.png" -crop 300x20+10+329 +repage "$E2E_WORK/$picture.status.png"; done
[ "$(difference nodebug.status debug.status)" -gt 1000 ] ||
  e2e_fail "no status line along the bottom with the debug display: $(difference nodebug.status debug.status) pixels changed"
e2e_keys Return

# A loop: Flowers (5.5 s) plays and starts again; then off.
move Next "123.27 s  bar 63 step 11  Greetings"
move Next "144.82 s  bar 75 step 11  Flowers"
e2e_keys l
e2e_wait_log "Live: looping Flowers"
e2e_keys space
e2e_wait_log "Live: back to the start of Flowers"
e2e_keys l
e2e_wait_log "Live: loop off"
e2e_say "L loops the scene"

# The end pauses the demo instead of ending it: from Mountains II (167.44 s), ten bars
# on, playing.
for key in Next Next Next Next Right Right Right Right Right Right Right Right Right Right; do e2e_keys $key; done
e2e_wait_log "Live: at 18"
e2e_wait_log "Live: paused at the end"
sleep 2
e2e_expect_running
e2e_say "the end pauses the demo"

e2e_keys Escape
e2e_wait_exit 0
e2e_say "passed"
