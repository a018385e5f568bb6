#!/usr/bin/env bash
# End-to-end: the demo started at the last but one scene plays the song from that
# scene's start to the end and ends by itself with exit code 0; Enter and Space work on the
# way, also held down for seconds (hundreds of auto-repeated key-downs) during loading
# and while playing: it keeps running, paused or not as the count of Space key-downs
# says, and its resident memory does not grow with them. While paused the clock
# stands: the picture holds still, and the time lost is added to the run instead of
# cutting the song short. SDL's disk audio driver writes every played byte to a file;
# the song itself comes from lumenfalls-capture, which renders the same sample buffer
# headless. This renders the whole song twice: it takes minutes on a software renderer.
# Usage: play_to_end.sh PATH/TO/lumenfalls PATH/TO/lumenfalls-capture
# A small screen, so that the last scene, the costliest of the demo on a software
# renderer, draws a frame in about a second and a half on llvmpipe; a key held down
# repeats 50 times a second after half a second.
E2E_SCREEN_WIDTH=480 E2E_SCREEN_HEIGHT=360 E2E_AUTOREPEAT="500 20"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
CAPTURE=$2
e2e_init "$1"
E2E_TIMEOUT=${E2E_TIMEOUT_LONG:-900}
# Resident memory may differ by this much after the keys held while playing (kB): a
# leak of 1.5 kB per key-down would show.
RSS_TOLERANCE_KB=512

"$CAPTURE" --audio-only "$E2E_WORK/song.wav" >"$E2E_WORK/capture.log" 2>&1 ||
  e2e_fail "lumenfalls-capture could not render the song: $(tail -n 5 "$E2E_WORK/capture.log")"
e2e_say "rendered the song: $(tail -n 1 "$E2E_WORK/capture.log")"

# Scene "Branch II", the last but one: its index in the program's scene table is the
# notches of the wheel down from the first, and its start is where the played sound
# begins. Its 25 s leave time for the keys while playing.
IFS=$'\t' read -r scene scene_start _ < <("$CAPTURE" --list-scenes | awk -F'\t' '$4 == "Branch II"')
[ -n "${scene:-}" ] || e2e_fail "lumenfalls-capture --list-scenes names no scene \"Branch II\""

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_WORK/played.raw"
e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
e2e_scroll "$E2E_WINDOW" "$SCENE_ARROW_X" "$SCENE_ARROW_Y" down "$scene"
e2e_ping "$E2E_WINDOW" 1
# "Offend!" lies below the small screen; Enter presses it.
e2e_focus "$E2E_WINDOW"
e2e_keys Return
e2e_wait_window "$DEMO_TITLE"
demo=$E2E_WINDOW

# Space and Enter held while the song renders. The loading reads its events between
# two music blocks, seconds apart: the key-downs wait for it and come in a burst.
# Space before the audio device is open only counts: playback starts all the same.
e2e_wait_log "Rendering SFX block 1/"
e2e_focus "$demo"
e2e_hold_key "$demo" space 5
spaces=$E2E_PRESSES
e2e_hold_key "$demo" Return 5
[ $((spaces + E2E_PRESSES)) -ge 200 ] || e2e_fail "only $spaces + $E2E_PRESSES key-downs reached the window"
e2e_ping "$demo" 1

played_bytes() { stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0; }
has_played() { [ "$(played_bytes)" -ge "$1" ]; }
shot() { import -window root "$E2E_WORK/$1.png" 2>/dev/null || e2e_fail "cannot take a screenshot"; }
# Pixels that differ between two screenshots.
difference() { compare -metric AE "$E2E_WORK/$1.png" "$E2E_WORK/$2.png" null: 2>&1 || true; }

# Frames take a second or more here (more on a busy machine), so screenshots are
# compared a few seconds apart, more than a frame.
# The picture changes while the demo runs (the scene, and with the debug display the
# time counter and the flickering grid).
changes() { sleep 1; shot running; [ "$(difference running0 running)" != 0 ]; }
expect_playing() {
  shot running0
  e2e_wait_program "the picture to change while the demo runs" changes
}
# Once the frame of the moment of the pause is shown, the picture holds still;
# screenshots three seconds apart, until two are the same (a running demo never shows
# the same time twice). At least six seconds paused.
holds() {
  sleep 3
  shot paused
  local changed
  changed=$(difference paused0 paused)
  [ "$changed" = 0 ] && return 0
  mv "$E2E_WORK/paused.png" "$E2E_WORK/paused0.png"
  return 1
}
expect_paused() {
  sleep 3
  shot paused0
  e2e_wait_program "the picture to hold still while paused" holds
}

# Two seconds of sound: the demo plays, whatever the count of Space during loading.
e2e_wait_program "two seconds of sound" has_played $((2 * 176400))
E2E_TIMEOUT=60
expect_playing
e2e_say "after $spaces Space key-downs during loading the demo plays"

# Space held while playing: each key-down toggles, so the demo is paused when the
# Space key-downs of the whole run are odd in number. Then, paused, Enter held (each
# key-down toggles the debug display). Neither makes the resident memory grow.
e2e_rss rss_before
e2e_hold_key "$demo" space 5
spaces=$((spaces + E2E_PRESSES))
if [ $((spaces % 2)) = 1 ]; then
  expect_paused
  e2e_say "after $spaces Space key-downs in all the demo is paused"
else
  expect_playing
  e2e_say "after $spaces Space key-downs in all the demo plays; Space pauses it"
  e2e_keys space
  expect_paused
fi
e2e_hold_key "$demo" Return 5
e2e_ping "$demo" 1
e2e_expect_running
e2e_rss rss_after
e2e_say "resident memory while playing: $rss_before kB before the keys were held, $rss_after kB after"
[ $((rss_after - rss_before)) -le "$RSS_TOLERANCE_KB" ] ||
  e2e_fail "the resident memory grew by $((rss_after - rss_before)) kB while the keys were held (tolerance $RSS_TOLERANCE_KB kB)"
# Still paused: the picture holds still with the debug display as Enter left it.
expect_paused
e2e_keys space
e2e_say "the picture held still while paused; waiting for the end of the demo"
e2e_wait_exit 0
# No controller is attached here: the log has no MIDI line.
! grep -q 'MIM_DATA' "$E2E_LOG" || e2e_fail "the log has a MIDI line, but no controller is attached"

# The played stream is the song from the scene's first frame, interrupted by silence
# where it was paused, each time going on where it stopped.
python3 - "$E2E_WORK/song.wav" "$SDL_DISKAUDIOFILE" "$scene_start" <<'PYTHON' || e2e_fail "the played sound is not the song from the scene's start to the end"
import sys
song = open(sys.argv[1], "rb").read()[44:]
played = open(sys.argv[2], "rb").read()
start = float(sys.argv[3])  # seconds, as the scene table holds it
first = int(44100 * start) * 4  # byte offset of the scene's first frame
expected = song[first:]
# SDL hands the device one buffer of 1024 frames at a time: the next stretch of the
# song, or silence while paused (also before the first write). A silent buffer may be
# either where the song itself is silent, so every place in the song the stream can
# have reached is followed, with the silent buffers on the way there.
chunk = 4096
silence = bytes(chunk)
places = {0: 0}  # bytes of the song played -> silent buffers in between
for at in range(0, len(played) - len(played) % chunk, chunk):
    piece = played[at:at + chunk]
    following = {}
    for place, pauses in places.items():
        if expected[place:place + chunk] == piece:
            following[place + chunk] = max(following.get(place + chunk, -1), pauses)
        if piece == silence:
            following[place] = max(following.get(place, -1), pauses + 1)
    if not following:
        sys.exit("%.2f s into the stream the sound is neither the song going on where it stopped nor silence" % (at / 176400.0))
    places = following
heard = max(places)
paused = places[heard] * chunk / 176400.0
# The test paused at least twelve seconds in all.
if paused < 12.0:
    sys.exit("only %.2f s of silence in the stream, though the demo was paused for twelve seconds" % paused)
# The demo ends when its clock passes 188 s: the song is heard up to there, less at
# most a second of buffering, and the process ends within a frame or two after it. Had
# the clock run on while paused, the song would stop at least twelve seconds short.
end = int(44100 * (188.0 - start)) * 4
if heard < end - 176400:
    sys.exit("the demo ended %.2f s before the end of the song" % ((end - heard) / 176400.0))
if heard > end + 5 * 176400:
    sys.exit("the demo went on %.2f s past its end" % ((heard - end) / 176400.0))
print("played the song from %.2f s up to %.2f s, with %.2f s of silence where it was paused" % (start, start + heard / 176400.0, paused))
PYTHON
e2e_say "passed"
