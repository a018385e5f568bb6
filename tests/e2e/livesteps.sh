# The makers' mode's steps that the live tests on Linux (e2e/live.sh) and under Wine
# (wine/live.sh) share; each test starts the program its own way and then calls them.
# Sourced after the harness's helpers (e2e/lib.sh or wine/lib.sh), whose e2e_read_log
# brings $E2E_LOG up to date with the program's console.
#
#   live_make_tree TREE SOURCE_DIR FOLDER...
#                                        copies the source tree's FOLDERs (glsl, data) into
#                                        TREE, the tree the program is given ($LIVE_TREE)
#   live_save FILE TEXT                  saves TEXT as FILE as many editors do: a new file
#                                        renamed over the old one
#   live_logged TEXT                     how many lines of the console hold TEXT
#   live_scene_steps                     with Branch paused on the screen: its colour
#                                        edited, a syntax error, the error mended
#   live_note_step                       one note of the score changed: the song rendered
#                                        again in some of its blocks
#   live_music_step                      the music shader changed: built again

LIVE_TREE=""

live_make_tree() {
  local source_dir=$2 folder
  LIVE_TREE=$1
  shift 2
  mkdir -p "$LIVE_TREE" || e2e_fail "cannot make the tree $LIVE_TREE"
  for folder in "$@"; do
    cp -r "$source_dir/$folder" "$LIVE_TREE/" || e2e_fail "cannot copy $source_dir/$folder"
  done
}

live_save() { printf '%s\n' "$2" >"$1.swp" && mv "$1.swp" "$1" || e2e_fail "cannot save $1"; }

live_logged() {
  e2e_read_log
  grep -c -- "$1" "$E2E_LOG" || true
}

live_shot() {
  import -window root "$E2E_WORK/$1.png" 2>>"$E2E_WORK/import.log" || e2e_fail "cannot take a screenshot"
}
live_difference() { compare -metric AE "$E2E_WORK/$1.png" "$E2E_WORK/$2.png" null: 2>&1 || true; }
# The paused frame is drawn again every turn: two screenshots seconds apart agree.
live_still() {
  live_shot "$1"
  sleep 3
  live_shot "$1.again"
  [ "$(live_difference "$1" "$1.again")" = 0 ]
}
# The colour of the pixel at x,y of a screenshot, as ImageMagick writes it.
live_pixel() { convert "$E2E_WORK/$1.png" -format "%[pixel:p{$2,$3}]" info:; }
# Whether more than COUNT lines of the console hold TEXT: live_logged_more TEXT COUNT.
live_logged_more() { [ "$(live_logged "$1")" -gt "$2" ]; }

live_scene_steps() {
  local scene="$LIVE_TREE/glsl/scenes/branch.frag" picture
  cp "$scene" "$E2E_WORK/branch.orig" || e2e_fail "cannot keep $scene"
  e2e_wait_program "the paused picture to hold still" live_still first
  # The scene's colour: red and blue swapped.
  live_save "$scene" "$(sed 's/fragColor = vec4(clamp(col, 0., 1.), 1.);/fragColor = vec4(clamp(col.bgr, 0., 1.), 1.);/' "$E2E_WORK/branch.orig")"
  e2e_wait_log "Live: BranchProgram linked again"
  e2e_wait_program "the edited picture to hold still" live_still edited
  [ "$(live_difference first edited)" != 0 ] || e2e_fail "the picture did not change with the edited scene"
  e2e_say "the edited colour shows: $(live_difference first edited) pixels changed"

  # A syntax error on line 3 of the file.
  live_save "$scene" "$(sed '3s/^/this is not GLSL;\n/' "$E2E_WORK/branch.orig")"
  e2e_wait_log "Live: glsl/scenes/branch.frag does not compile:"
  e2e_wait_program "the picture with the marker to hold still" live_still broken
  [ "$(live_logged 'glsl/scenes/branch.frag:3')" -ge 1 ] ||
    e2e_fail "the compiler's message does not name glsl/scenes/branch.frag:3"
  [ "$(live_logged 'does not compile')" = 1 ] || e2e_fail "the error was logged $(live_logged 'does not compile') times"
  case "$(live_pixel broken 2 2)" in
  srgb\(255,0,0\)) ;;
  *) e2e_fail "no red marker in the top left corner: $(live_pixel broken 2 2)" ;;
  esac
  # Away from the marker, the picture of the last good program.
  for picture in edited broken; do
    convert "$E2E_WORK/$picture.png" -crop 400x300+60+60 +repage "$E2E_WORK/$picture.inner.png"
  done
  [ "$(live_difference edited.inner broken.inner)" = 0 ] || e2e_fail "the last good program does not draw on while the scene fails"
  # The failing file's name beside the marker: light strokes in the band at the top.
  convert "$E2E_WORK/broken.png" -crop 280x20+50+12 +repage -threshold 55% -format "%[fx:mean]" info: >"$E2E_WORK/ink" ||
    e2e_fail "cannot measure the name's band"
  awk '{ exit !($1 > 0.01) }' "$E2E_WORK/ink" || e2e_fail "no file name beside the marker (ink $(cat "$E2E_WORK/ink"))"

  live_save "$scene" "$(cat "$E2E_WORK/branch.orig")"
  e2e_wait_program "the mended scene to link" live_logged_more 'Live: BranchProgram linked again' 1
  e2e_wait_program "the mended picture to hold still" live_still mended
  [ "$(live_difference first mended)" = 0 ] ||
    e2e_fail "the mended scene does not draw the first picture again: $(live_difference first mended) pixels differ"
  [ "$(live_logged 'Live: BranchProgram linked again')" = 2 ] ||
    e2e_fail "BranchProgram was linked again $(live_logged 'Live: BranchProgram linked again') times for two good saves"
  e2e_say "a syntax error shows the marker and the file's name and keeps the last good program; mended, the first picture again"
}

# The lead's first note of its first phrase a semitone higher: "Song reloaded: K of N
# blocks" with 0 < K < N, the blocks where the note can be heard.
live_note_step() {
  local score="$LIVE_TREE/data/score.txt" before blocks
  before=$(live_logged 'Song reloaded: ')
  [ -f "$E2E_WORK/score.orig" ] || cp "$score" "$E2E_WORK/score.orig" || e2e_fail "cannot keep $score"
  live_save "$score" "$(sed '977s/C6$/Db6/' "$E2E_WORK/score.orig")"
  e2e_wait_program "the changed note to be rendered" live_logged_more 'Song reloaded: ' "$before"
  blocks=$(grep -o 'Song reloaded: [0-9]* of [0-9]*' "$E2E_LOG" | tail -n 1)
  e2e_say "one note changed: $blocks"
  set -- $blocks
  [ "$3" -gt 0 ] && [ "$3" -lt "$5" ] || e2e_fail "one changed note rendered $3 of $5 blocks"
}

# A comment added to the music shader: the spliced text differs, so it is built again and
# the whole song rendered again.
live_music_step() {
  local music="$LIVE_TREE/glsl/music/music.frag"
  [ -f "$E2E_WORK/music.orig" ] || cp "$music" "$E2E_WORK/music.orig" || e2e_fail "cannot keep $music"
  live_save "$music" "$(sed 's/^const float TAU = 2.\*PI;$/const float TAU = 2.*PI;  \/\/ edited/' "$E2E_WORK/music.orig")"
  e2e_wait_log "Live: the music shader built again"
}
