#!/usr/bin/env bash
# End-to-end: the makers' mode on a copy of the GLSL tree. The demo plays Branch, paused
# so that its frame holds still; the scene's colour is edited and saved as editors do
# (a new file renamed over the old): the picture changes and the log says the program
# was linked again. A syntax error saved: one log message names the edited file and the
# line, the picture keeps the last good program with a red marker in its top left corner
# and the file's name beside it. The error mended: the first picture again, without the
# marker. Then the keys that move through time, the debug display's status line, the loop
# of a scene and the pause at the end. One run, one loading. The scene's steps are those of
# the Wine test too (livesteps.sh).
# Usage: live.sh PATH/TO/lumenfalls SOURCE_DIR
E2E_SCREEN_WIDTH=480 E2E_SCREEN_HEIGHT=360
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/livesteps.sh"
SOURCE_DIR=$2
e2e_init "$1"
E2E_TIMEOUT=${E2E_TIMEOUT_LONG:-900}
live_make_tree "$E2E_WORK/tree" "$SOURCE_DIR" glsl

E2E_ARGS=(--live "$LIVE_TREE")
e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
e2e_scroll "$E2E_WINDOW" "$SCENE_ARROW_X" "$SCENE_ARROW_Y" down 2
e2e_ping "$E2E_WINDOW" 1
e2e_focus "$E2E_WINDOW"
e2e_keys Return
e2e_wait_window "$DEMO_TITLE"
demo=$E2E_WINDOW
e2e_wait_log "Live: reading the shaders from $LIVE_TREE/glsl"
e2e_wait_log "Live: playing; saved changes under $LIVE_TREE/glsl are built again"
e2e_focus "$demo"
e2e_keys space
live_scene_steps

# Moving through time, paused: after each key the next frame logs where the clock is,
# read from the playback position, so the sound follows every move. The tempo map puts
# bar 15.997 at the start of Forest Inside (30.96 s at 0.5167 beats a second); twelve
# bars on from Mountains' start (92.9 s, bar 48.001) cross the tempo changes at bars 56,
# 58 and 60 (at 0.5167 beats a second throughout they would end at 116.12 s).
move() {
  local before
  before=$(live_logged "Live: at $2")
  e2e_keys "$1"
  e2e_wait_program "\"$1\" to log \"Live: at $2\"" live_logged_more "Live: at $2" "$before"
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
# window: the band there changes. A frame of this size can take seconds on a busy
# llvmpipe, so the picture may hold still before the key's frame is drawn: the test
# waits for a still picture with the band changed.
status_band() { convert "$E2E_WORK/$1.png" -crop 300x20+10+329 +repage "$E2E_WORK/$1.status.png"; }
status_shown() {
  live_still debug && status_band debug && [ "$(live_difference nodebug.status debug.status)" -gt 1000 ]
}
e2e_wait_program "the paused picture to hold still" live_still nodebug
status_band nodebug
e2e_keys Return
e2e_wait_program "the status line along the bottom with the debug display" status_shown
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
