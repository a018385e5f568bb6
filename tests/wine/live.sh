#!/usr/bin/env bash
# Wine: the makers' mode of lumenfalls.exe on a copy of the GLSL tree, named by its
# Windows path. The demo plays Branch, paused so that its frame holds still; the scene's
# colour is edited and saved as editors do (a new file renamed over the old): the picture
# changes and the log says the program was linked again. A syntax error saved: one log
# message names the edited file and the line, the picture keeps the last good program with
# a red marker in its top left corner. The error mended: the first picture again, without
# the marker. One run, one loading (the song rendered under Wine: minutes).
# Usage: live.sh PATH/TO/lumenfalls.exe SOURCE_DIR
E2E_SCREEN_WIDTH=480 E2E_SCREEN_HEIGHT=360
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
[ $# -ge 2 ] || {
  echo "usage: $0 PATH/TO/lumenfalls.exe SOURCE_DIR" >&2
  exit 2
}
SOURCE_DIR=$2
wine_init "$1"

mkdir -p "$E2E_WORK/tree"
cp -r "$SOURCE_DIR/glsl" "$E2E_WORK/tree/"
scene="$E2E_WORK/tree/glsl/scenes/branch.frag"
cp "$scene" "$E2E_WORK/branch.orig"
# Saves text as the scene's file the way many editors do: a temporary file renamed over it.
save() { printf '%s' "$1" >"$scene.swp" && mv "$scene.swp" "$scene"; }
# The tree as a Windows program is given it: a path on Wine's drive of the whole file system.
tree=$(winepath -w "$E2E_WORK/tree" 2>>"$E2E_WORK/winepath.log" | tr -d '\r')
[[ $tree == ?:\\* ]] || e2e_fail "winepath gives no Windows path for $E2E_WORK/tree: \"$tree\""
e2e_say "the tree is $tree"

E2E_ARGS=(--live "$tree")
wine_start_program
e2e_wait_window "$SETTINGS_TITLE"
settings=$E2E_WINDOW
# The window stands at 200,200, partly off this small screen; with no window manager to
# drag it, it is moved to the top left as a user would move it.
xdotool windowmove --sync "$settings" 0 0 || e2e_fail "xdotool could not move the settings window"
wine_pick_scene "$settings" 2
# SFX Buffer: "1024x1024 px", its last item. The song is the same work at every size, but
# each block adds a loading-screen frame and a read-back: the loading with 8 blocks is the
# shortest (measured here: the whole test 4.6 minutes, against 7 with 507 blocks of 128).
wine_pick_item "$settings" "$SFX_ARROW_X" "$SFX_ARROW_Y" 3 4
e2e_click "$settings" "$OFFEND_X" "$OFFEND_Y"
e2e_wait_window "$DEMO_TITLE"
demo=$E2E_WINDOW
e2e_wait_log "Live: reading the shaders from $tree/glsl"
E2E_TIMEOUT=${E2E_TIMEOUT_LONG:-1200}
e2e_wait_log "Live: playing; saved changes under $tree/glsl are built again"
E2E_TIMEOUT=120
e2e_focus "$demo"
e2e_keys space

shot() { import -window root "$E2E_WORK/$1.png" 2>>"$E2E_WORK/import.log" || e2e_fail "cannot take a screenshot"; }
difference() { compare -metric AE "$E2E_WORK/$1.png" "$E2E_WORK/$2.png" null: 2>&1 || true; }
# The paused frame is drawn again every turn: two screenshots seconds apart agree.
still() { shot "$1"; sleep 3; shot "$1.again"; [ "$(difference "$1" "$1.again")" = 0 ]; }
# The colour of the pixel at x,y of a screenshot, as ImageMagick writes it.
pixel() { convert "$E2E_WORK/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
logged() {
  wine_capture
  grep -c -- "$1" "$E2E_LOG" || true
}
linked_again() { [ "$(logged 'Live: BranchProgram linked again')" -ge "$1" ]; }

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
e2e_wait_program "the picture with the marker to hold still" still broken
wine_capture
grep -q "glsl/scenes/branch.frag:3" "$E2E_LOG" || e2e_fail "the compiler's message does not name glsl/scenes/branch.frag:3"
[ "$(logged 'does not compile')" = 1 ] || e2e_fail "the error was logged $(logged 'does not compile') times"
case "$(pixel broken 2 2)" in srgb\(255,0,0\)) ;; *) e2e_fail "no red marker in the top left corner: $(pixel broken 2 2)" ;; esac
# Away from the marker, the picture of the last good program.
for picture in edited broken; do convert "$E2E_WORK/$picture.png" -crop 400x300+60+60 +repage "$E2E_WORK/$picture.inner.png"; done
[ "$(difference edited.inner broken.inner)" = 0 ] || e2e_fail "the last good program does not draw on while the scene fails"

save "$(cat "$E2E_WORK/branch.orig")"
e2e_wait_program "the mended scene to link" linked_again 2
e2e_wait_program "the mended picture to hold still" still mended
[ "$(difference first mended)" = 0 ] || e2e_fail "the mended scene does not draw the first picture again: $(difference first mended) pixels differ"
[ "$(logged 'Live: BranchProgram linked again')" = 2 ] ||
  e2e_fail "BranchProgram was linked again $(logged 'Live: BranchProgram linked again') times for two good saves"
e2e_say "a syntax error shows the marker and keeps the last good program; mended, the first picture again"

e2e_focus "$demo"
e2e_keys Escape
e2e_wait_exit 0
e2e_say "passed"
