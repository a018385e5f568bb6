#!/usr/bin/env bash
# End-to-end: the song in the makers' mode, on a copy of the tree's glsl and data, played
# from the scene "Mountains" to the end through SDL's disk audio driver, which writes every
# played byte to a file. One note of the score changed and saved as editors do: only some
# blocks are rendered again, and the note is heard changed. A broken score: the line
# named, the old song plays on. The lead's instrument made quieter in the music shader:
# every block is rendered again, and once it is, Branch II played again changes where
# that instrument plays and nowhere else. The score mended: the blocks of the note again.
# The played stream is compared with the three songs rendered headless from copies of
# the tree.
# Usage: live_song.sh PATH/TO/lumenfalls SOURCE_DIR PATH/TO/rendersong PATH/TO/lumenfalls-capture
#        PATH/TO/packscore
E2E_SCREEN_WIDTH=480 E2E_SCREEN_HEIGHT=360
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
SOURCE_DIR=$2 RENDERSONG=$3 CAPTURE=$4 PACKSCORE=$5
e2e_init "$1"
E2E_TIMEOUT=${E2E_TIMEOUT_LONG:-900}

# The trees of the three songs: as built (old), the note changed (note), and with it the
# lead's instrument at half its level (quiet). The demo plays a fourth copy.
for tree in tree old note quiet; do
  mkdir -p "$E2E_WORK/$tree"
  cp -r "$SOURCE_DIR/glsl" "$SOURCE_DIR/data" "$E2E_WORK/$tree/"
done
# The lead's first note of its first phrase (pattern 11, beats 64 and 72) a semitone up.
sed -i '977s/C6$/Db6/' "$E2E_WORK/note/data/score.txt" "$E2E_WORK/quiet/data/score.txt"
cmp -s "$E2E_WORK/old/data/score.txt" "$E2E_WORK/note/data/score.txt" &&
  e2e_fail "line 977 of data/score.txt is not the lead's C6"
sed -i 's/^    synL = synth111(_t); synR = synth111(_t2);$/    synL = .5*synth111(_t); synR = .5*synth111(_t2);/' \
  "$E2E_WORK/quiet/glsl/music/music.frag"
cmp -s "$E2E_WORK/old/glsl/music/music.frag" "$E2E_WORK/quiet/glsl/music/music.frag" &&
  e2e_fail "the music shader has no line that plays instrument 111"
score="$E2E_WORK/tree/data/score.txt"
music="$E2E_WORK/tree/glsl/music/music.frag"
# Saves a file the way many editors do: a temporary file renamed over it.
save() { cp "$2" "$1.swp" && mv "$1.swp" "$1"; }
reloads() { grep -c 'Song reloaded: ' "$E2E_LOG" || true; }

IFS=$'\t' read -r scene scene_start _ < <("$CAPTURE" --list-scenes | awk -F'\t' '$4 == "Mountains"')
[ -n "${scene:-}" ] || e2e_fail "lumenfalls-capture --list-scenes names no scene \"Mountains\""

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_WORK/played.raw"
played_bytes() { stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0; }
# Whether the stream has reached a time of the song (seconds).
has_played() { [ "$(played_bytes)" -ge "$(awk -v t="$1" -v s="$scene_start" 'BEGIN { printf "%d", (t - s) * 176400 }')" ]; }

E2E_ARGS=(--live "$E2E_WORK/tree")
e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
e2e_scroll "$E2E_WINDOW" "$SCENE_ARROW_X" "$SCENE_ARROW_Y" down "$scene"
e2e_ping "$E2E_WINDOW" 1
e2e_focus "$E2E_WINDOW"
e2e_keys Return
e2e_wait_window "$DEMO_TITLE"
e2e_wait_log "Live: playing; saved changes under $E2E_WORK/tree/glsl are built again"

# Paused while the note's blocks are rendered, so that the note (beat 64, 123.28 s) is
# heard after the switch however slow the machine is; the music shader's change below
# switches in while the demo plays.
save "$score" "$E2E_WORK/note/data/score.txt"
e2e_keys space
e2e_wait_log "Song reloaded: "
e2e_keys space
read -r _ _ note_blocks _ blocks _ < <(grep -o 'Song reloaded: [0-9]* of [0-9]*' "$E2E_LOG" | head -1)
e2e_say "one note changed: $note_blocks of $blocks blocks rendered again"
[ "$note_blocks" -gt 0 ] && [ "$note_blocks" -lt "$blocks" ] ||
  e2e_fail "one changed note rendered $note_blocks of $blocks blocks"

# A broken score: the line named, no reload; the changed note plays on.
sed '977s/C6$/H6/' "$E2E_WORK/old/data/score.txt" >"$E2E_WORK/broken.txt"
save "$score" "$E2E_WORK/broken.txt"
e2e_wait_log "Live: data/score.txt: line 977:"
e2e_wait_log "the song plays on as it was"

# Once the changed note has been heard (beat 64, 123.28 s, and its release), the lead
# made quieter: the whole song again, from the last score that packed.
e2e_wait_program "the stream to reach 127.5 s" has_played 127.5
save "$music" "$E2E_WORK/quiet/glsl/music/music.frag"
e2e_wait_log "Live: the music shader built again"
e2e_wait_log "Live: paused at the end"
e2e_wait_program "the whole song to be rendered again" sh -c "[ \$(grep -c 'Song reloaded: ' '$E2E_LOG') -ge 2 ]"
read -r _ _ all_blocks _ < <(grep -o 'Song reloaded: [0-9]* of [0-9]*' "$E2E_LOG" | tail -1)
e2e_say "the music shader changed: $(grep -o 'Song reloaded: .*' "$E2E_LOG" | tail -1)"
[ "$all_blocks" = "$blocks" ] || e2e_fail "the changed music shader rendered $all_blocks of $blocks blocks"
# The last but one scene, where the lead plays to 184.8 s, heard again to the end.
e2e_keys Prior
e2e_wait_log "Live: at 162.87 s"
e2e_keys space
e2e_wait_program "the second end" sh -c "[ \$(grep -c 'Live: paused at the end' '$E2E_LOG') -ge 2 ]"

# Mended: the note as it was, in the same blocks.
save "$score" "$E2E_WORK/old/data/score.txt"
e2e_wait_program "the mended score to be rendered" sh -c "[ \$(grep -c 'Song reloaded: ' '$E2E_LOG') -ge 3 ]"
read -r _ _ mended_blocks _ < <(grep -o 'Song reloaded: [0-9]* of [0-9]*' "$E2E_LOG" | tail -1)
[ "$mended_blocks" = "$note_blocks" ] ||
  e2e_fail "the mended note rendered $mended_blocks blocks, the changed one $note_blocks"
e2e_say "mended: $mended_blocks blocks again"
e2e_keys Escape
e2e_wait_exit 0

# The songs over the span compared (seconds): the note's blocks lie in the first part.
FROM=118 NOTE_TO=146 TO=188
"$RENDERSONG" "$E2E_WORK/old" "$FROM" "$NOTE_TO" "$E2E_WORK/old.raw" >/dev/null &&
  "$RENDERSONG" "$E2E_WORK/note" "$FROM" "$TO" "$E2E_WORK/note.raw" >/dev/null &&
  "$RENDERSONG" "$E2E_WORK/quiet" "$FROM" "$TO" "$E2E_WORK/quiet.raw" >/dev/null ||
  e2e_fail "rendersong could not render the songs"
"$PACKSCORE" --dump "$E2E_WORK/note/data/score.txt" >"$E2E_WORK/score.dump" ||
  e2e_fail "packscore --dump failed"
python3 "$(dirname "${BASH_SOURCE[0]}")/livestream.py" "$E2E_WORK" "$scene_start" "$FROM" "$NOTE_TO" \
  "$TO" 111 || e2e_fail "the played stream is not the songs as they were saved"
e2e_say "passed"
