#!/usr/bin/env bash
# Wine: the makers' mode of lumenfalls.exe on a copy of the tree's glsl and data, named by
# its Windows path, the program run as a maker runs it: a copy of its own, with no way to
# the build folder. The demo plays Branch, paused so that its frame holds still; the scene's
# colour is edited and saved as editors do (a new file renamed over the old): the picture
# changes and the log says the program was linked again. A syntax error saved: one log
# message names the edited file and the line, the picture keeps the last good program with
# a red marker in its top left corner and the file's name beside it. The error mended: the
# first picture again, without the marker (the steps of the Linux test too, in
# e2e/livesteps.sh). Then one note of the score changed: the song rendered again in some of
# its blocks; and the music shader changed: built again, with the texts the program
# carries. One run, one loading (the song rendered under Wine: minutes).
# Usage: live.sh PATH/TO/lumenfalls.exe SOURCE_DIR
E2E_SCREEN_WIDTH=480 E2E_SCREEN_HEIGHT=360
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/livesteps.sh"
[ $# -ge 2 ] || {
  echo "usage: $0 PATH/TO/lumenfalls.exe SOURCE_DIR" >&2
  exit 2
}
SOURCE_DIR=$2
wine_init "$1"
# A maker's machine has no build folder. Wine's drive Z: shows the whole file system, and
# Wine reads a path that begins with / as one of it, so a path of the build folder compiled
# into the program would still be found: the prefix goes without it, and the program and
# the tree stand on drive C:, the program started in its folder.
wineserver -w
rm "$WINEPREFIX/dosdevices/z:" || e2e_fail "cannot remove Wine's drive Z:"
mkdir -p "$WINEPREFIX/drive_c/lumenfalls" && cp "$LUMENFALLS" "$WINEPREFIX/drive_c/lumenfalls/" ||
  e2e_fail "cannot copy the program into the Wine prefix"
LUMENFALLS="$WINEPREFIX/drive_c/lumenfalls/$(basename "$LUMENFALLS")"
live_make_tree "$WINEPREFIX/drive_c/tree" "$SOURCE_DIR" glsl data
# The tree as a Windows program is given it, by its Windows path.
tree=$(winepath -w "$LIVE_TREE" 2>>"$E2E_WORK/winepath.log" | tr -d '\r')
[[ $tree == ?:\\* ]] || e2e_fail "winepath gives no Windows path for $LIVE_TREE: \"$tree\""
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
live_scene_steps

# The song while the demo stands paused: a changed note renders the blocks it reaches.
E2E_TIMEOUT=${E2E_TIMEOUT_LONG:-600}
live_note_step
# The music shader, spliced with the generated texts the program carries: this copy of
# the program has no build folder to read them from. Rendering the whole song again would
# take minutes more under Wine (measured here: its 8 blocks in 6 minutes, against under 3
# for the whole test without them), so the test ends once the shader is built.
live_music_step
e2e_say "the music shader was built again"

e2e_focus "$demo"
e2e_keys Escape
e2e_wait_exit 0
e2e_say "passed"
