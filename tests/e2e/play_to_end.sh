#!/usr/bin/env bash
# End-to-end: the demo started at the last scene plays the song from that scene's
# start to the end and ends by itself with exit code 0; Enter and Space work on the
# way, and while paused the clock stands: the picture holds still, and the time lost
# is added to the run instead of cutting the song short. SDL's disk audio driver
# writes every played byte to a file; the song itself comes from lumenfalls-capture,
# which renders the same sample buffer headless. This renders the whole song twice:
# it takes minutes on a software renderer.
# Usage: play_to_end.sh PATH/TO/lumenfalls PATH/TO/lumenfalls-capture
# A small screen, so that the scene, the costliest of the demo on a software renderer,
# draws a frame in about a second and a half on llvmpipe.
E2E_SCREEN_WIDTH=480 E2E_SCREEN_HEIGHT=360
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
CAPTURE=$2
e2e_init "$1"
E2E_TIMEOUT=${E2E_TIMEOUT_LONG:-900}

"$CAPTURE" --audio-only "$E2E_WORK/song.wav" >"$E2E_WORK/capture.log" 2>&1 ||
  e2e_fail "lumenfalls-capture could not render the song: $(tail -n 5 "$E2E_WORK/capture.log")"
e2e_say "rendered the song: $(tail -n 1 "$E2E_WORK/capture.log")"

export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$E2E_WORK/played.raw"
e2e_start_program
e2e_wait_window "$SETTINGS_TITLE"
# Scene "Mountains II", the last of the ten: nine notches of the wheel down.
e2e_scroll "$E2E_WINDOW" "$SCENE_ARROW_X" "$SCENE_ARROW_Y" down 9
e2e_ping "$E2E_WINDOW" 1
# "Offend!" lies below the small screen; Enter presses it.
e2e_focus "$E2E_WINDOW"
e2e_keys Return
e2e_wait_window "$DEMO_TITLE"
demo=$E2E_WINDOW

played_bytes() { stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0; }
has_played() { [ "$(played_bytes)" -ge "$1" ]; }
shot() { import -window root "$E2E_WORK/$1.png" 2>/dev/null || e2e_fail "cannot take a screenshot"; }
# Pixels that differ between two screenshots.
difference() { compare -metric AE "$E2E_WORK/$1.png" "$E2E_WORK/$2.png" null: 2>&1 || true; }

# Frames take a second or more here (more on a busy machine), so screenshots are
# compared a few seconds apart, more than a frame.
# Two seconds of sound, then the debug display; the picture changes while it runs
# (the time counter, the flickering grid).
e2e_wait_program "two seconds of sound" has_played $((2 * 176400))
E2E_TIMEOUT=60
e2e_focus "$demo"
e2e_keys Return
shot running0
changes() { sleep 1; shot running; [ "$(difference running0 running)" != 0 ]; }
e2e_wait_program "the picture to change while the demo runs" changes
# Space: once the frame of the moment of the pause is shown, the picture holds still;
# screenshots three seconds apart, until two are the same (a running demo never shows
# the same time twice). At least six seconds paused.
e2e_keys space
sleep 3
shot paused0
holds() {
  sleep 3
  shot paused
  local changed
  changed=$(difference paused0 paused)
  [ "$changed" = 0 ] && return 0
  mv "$E2E_WORK/paused.png" "$E2E_WORK/paused0.png"
  return 1
}
e2e_wait_program "the picture to hold still while paused" holds
e2e_keys space
e2e_say "the picture held still while paused; waiting for the end of the demo"
e2e_wait_exit 0
# No controller is attached here: the log has no MIDI line.
! grep -q 'MIM_DATA' "$E2E_LOG" || e2e_fail "the log has a MIDI line, but no controller is attached"

# The played stream is the song from the scene's first frame, with one stretch of
# silence where it was paused, after which it goes on where it stopped.
python3 - "$E2E_WORK/song.wav" "$SDL_DISKAUDIOFILE" <<'PYTHON' || e2e_fail "the played sound is not the song from the scene's start to the end"
import sys
song = open(sys.argv[1], "rb").read()[44:]
played = open(sys.argv[2], "rb").read()
first = int(44100 * 167.44000244140625) * 4  # byte offset of the scene's first frame
expected = song[first:]
# Some drivers start with a buffer of silence before the first callback's data.
start = 0
while start < len(played) and played[start] == 0 and expected[0] != 0:
    start += 1
played = played[start:]
same = 0
while same < len(played) and played[same] == expected[same]:
    same += 1
if same < 176400:
    sys.exit("only %d bytes match the song's start" % same)
gap = same
while gap < len(played) and played[gap] == 0:
    gap += 1
rest = played[gap:]
if len(rest) < 176400:
    sys.exit("after the pause only %d bytes were played" % len(rest))
# The pause may fall in a silent stretch of the song, so look for where the sound
# after the pause continues the song, near the place where it stopped.
probe = rest[:176400]
resume = expected.find(probe, max(0, same - 176400), same + 176400 + len(probe))
if resume < 0 or resume % 4 or expected[resume:resume + len(rest)] != rest[:len(expected) - resume]:
    sys.exit("the sound after the pause does not go on where it stopped (%d bytes before, %d after)" % (same, len(rest)))
# The demo ends when its clock passes 188 s: the song is heard up to there, less at
# most a second of buffering, and the process ends within a frame or two after it. Had
# the clock run on while paused, the song would stop at least six seconds short.
end = int(44100 * (188.0 - 167.44000244140625)) * 4
heard = resume + len(rest)
if heard < end - 176400:
    sys.exit("the demo ended %.2f s before the end of the song" % ((end - heard) / 176400.0))
if heard > end + 5 * 176400:
    sys.exit("the demo went on %.2f s past its end" % ((heard - end) / 176400.0))
print("played %d bytes of the song, paused, then %d bytes more up to %.2f s" % (same, len(rest), 167.44 + heard / 176400.0))
PYTHON
e2e_say "passed"
