#!/usr/bin/env bash
# End-to-end: what the demo plays is the song from the chosen scene's start, and
# Space pauses and resumes it. SDL's disk audio driver writes every played byte to
# a file; the song itself comes from lumenfalls-capture, which renders the same
# sample buffer headless. This renders the whole song twice: it takes minutes on a
# software renderer.
# Usage: audio_playback.sh PATH/TO/lumenfalls PATH/TO/lumenfalls-capture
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
e2e_click "$E2E_WINDOW" "$OFFEND_X" "$OFFEND_Y"
e2e_wait_window "$DEMO_TITLE"
demo=$E2E_WINDOW

played_bytes() { stat -c %s "$SDL_DISKAUDIOFILE" 2>/dev/null || echo 0; }
has_played() { [ "$(played_bytes)" -ge "$1" ]; }
# Two seconds of sound (4 bytes per sample frame), then Space, half a second paused,
# Space again, and two more seconds.
e2e_wait_program "two seconds of sound" has_played $((2 * 176400))
e2e_focus "$demo"
e2e_keys space
sleep 0.5
e2e_keys space
paused_at=$(played_bytes)
e2e_wait_program "two more seconds of sound" has_played $((paused_at + 2 * 176400))
e2e_keys Escape
e2e_wait_exit 0

# The played stream is the song from the scene's first frame, with one stretch of
# silence where it was paused, after which it goes on where it stopped.
python3 - "$E2E_WORK/song.wav" "$SDL_DISKAUDIOFILE" <<'PYTHON' || e2e_fail "the played sound is not the song from the scene's start"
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
print("played %d bytes of the song, paused, then %d bytes more from where it stopped" % (same, len(rest)))
PYTHON
e2e_say "passed"
