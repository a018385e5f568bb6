#!/usr/bin/env bash
# End-to-end: the song in the makers' mode, on a copy of the tree's glsl and data. One
# note of the score changed and saved as editors do: the song is rendered again in only
# some of its blocks. A broken score: the line named, the old song plays on; mended: the
# song is rendered again. The music shader changed: every block is rendered again.
# Usage: live_song.sh PATH/TO/lumenfalls SOURCE_DIR
E2E_SCREEN_WIDTH=480 E2E_SCREEN_HEIGHT=360
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
source "$(dirname "${BASH_SOURCE[0]}")/livesteps.sh"
SOURCE_DIR=$2
e2e_init "$1"
E2E_TIMEOUT=${E2E_TIMEOUT_LONG:-900}
live_make_tree "$E2E_WORK/tree" "$SOURCE_DIR" glsl data
score="$LIVE_TREE/data/score.txt"

E2E_ARGS=(--live "$LIVE_TREE")
e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
e2e_ping "$E2E_WINDOW" 1
e2e_focus "$E2E_WINDOW"
e2e_keys Return
e2e_wait_window "$DEMO_TITLE"
e2e_wait_log "Live: playing; saved changes under $LIVE_TREE/glsl are built again"

live_note_step

# A broken score: the line named, no reload.
live_save "$score" "$(sed '977s/C6$/H6/' "$E2E_WORK/score.orig")"
e2e_wait_log "Live: data/score.txt: line 977:"
e2e_wait_log "the song plays on as it was"
# Mended: the song as it was, rendered again where the note was changed.
live_save "$score" "$(cat "$E2E_WORK/score.orig")"
e2e_wait_program "the mended score to be rendered" live_logged_more 'Song reloaded: ' 1
e2e_say "a broken score is named by its line and the song plays on; mended, rendered again"

# The music shader: every block again.
live_music_step
e2e_wait_program "the whole song to be rendered again" live_logged_more 'Song reloaded: ' 2
e2e_say "the music shader changed: $(grep -o 'Song reloaded: .*' "$E2E_LOG" | tail -1)"

e2e_keys Escape
e2e_wait_exit 0
e2e_say "passed"
