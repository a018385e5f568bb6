#!/usr/bin/env bash
# End-to-end: the song in the makers' mode, on a copy of the tree's glsl and data. One
# note of the score changed and saved as editors do: the song is rendered again in only
# some of its blocks. A broken score: the line named, the old song plays on; mended: the
# song is rendered again. The music shader changed: every block is rendered again.
# Usage: live_song.sh PATH/TO/lumenfalls SOURCE_DIR
E2E_SCREEN_WIDTH=480 E2E_SCREEN_HEIGHT=360
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
SOURCE_DIR=$2
e2e_init "$1"
E2E_TIMEOUT=${E2E_TIMEOUT_LONG:-900}

mkdir -p "$E2E_WORK/tree"
cp -r "$SOURCE_DIR/glsl" "$SOURCE_DIR/data" "$E2E_WORK/tree/"
score="$E2E_WORK/tree/data/score.txt"
music="$E2E_WORK/tree/glsl/music/music.frag"
cp "$score" "$E2E_WORK/score.orig"
# Saves text as a file the way many editors do: a temporary file renamed over it.
save() { printf '%s\n' "$2" >"$1.swp" && mv "$1.swp" "$1"; }
logged() { grep -c -- "$1" "$E2E_LOG" || true; }

E2E_ARGS=(--live "$E2E_WORK/tree")
e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
e2e_ping "$E2E_WINDOW" 1
e2e_focus "$E2E_WINDOW"
e2e_keys Return
e2e_wait_window "$DEMO_TITLE"
e2e_wait_log "Live: playing; saved changes under $E2E_WORK/tree/glsl are built again"

# The lead's first note of its first phrase a semitone higher.
save "$score" "$(sed '977s/C6$/Db6/' "$E2E_WORK/score.orig")"
e2e_wait_log "Song reloaded: "
blocks=$(grep -o 'Song reloaded: [0-9]* of [0-9]*' "$E2E_LOG" | head -1)
e2e_say "one note changed: $blocks"
set -- $blocks
[ "$3" -gt 0 ] && [ "$3" -lt "$5" ] || e2e_fail "one changed note rendered $3 of $5 blocks"

# A broken score: the line named, no reload.
save "$score" "$(sed '977s/C6$/H6/' "$E2E_WORK/score.orig")"
e2e_wait_log "Live: data/score.txt: line 977:"
e2e_wait_log "the song plays on as it was"
# Mended: the song as it was, rendered again where the note was changed.
save "$score" "$(cat "$E2E_WORK/score.orig")"
e2e_wait_program "the mended score to be rendered" sh -c "[ \$(grep -c 'Song reloaded: ' '$E2E_LOG') -ge 2 ]"
e2e_say "a broken score is named by its line and the song plays on; mended, rendered again"

# The music shader: every block again.
save "$music" "$(sed 's/^const float TAU = 2.\*PI;$/const float TAU = 2.*PI;  \/\/ edited/' "$SOURCE_DIR/glsl/music/music.frag")"
e2e_wait_log "Live: the music shader built again"
e2e_wait_program "the whole song to be rendered again" sh -c "[ \$(grep -c 'Song reloaded: ' '$E2E_LOG') -ge 3 ]"
e2e_say "the music shader changed: $(grep -o 'Song reloaded: .*' "$E2E_LOG" | tail -1)"

e2e_keys Escape
e2e_wait_exit 0
e2e_say "passed"
