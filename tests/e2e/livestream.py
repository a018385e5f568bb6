#!/usr/bin/env python3
# Checks the stream that the makers' mode played (WORK/played.raw, from SDL's disk audio
# driver) against the songs rendered headless from copies of the tree: old.raw (as built,
# FROM to NOTE_TO seconds), note.raw (one note changed) and quiet.raw (that, and one
# instrument at half its level; both FROM to TO), each interleaved signed 16-bit stereo.
# The stream holds two passes: from the first scene played to the end, while the changes
# were saved (paused a while before 118 s), and, once the song was rendered again,
# Branch II to the end.
# A block of the song is written only where the device is not reading, so every block is
# heard whole as one of the songs, but for the 10 ms beside a block boundary that may fade
# from one song to another. The changed note must be heard changed in the first pass; the
# second pass must be the quieter song; and the instrument's change must reach no sample
# outside the notes it plays, which come from the score's dump (WORK/score.dump,
# packscore --dump).
# Usage: livestream.py WORK SCENE_START FROM NOTE_TO TO INSTRUMENT
import sys

RATE = 44100
FRAME = 4               # bytes of a stereo frame
BLOCK = 512 * 512       # sample frames of a block at the demo's default SFX size
FADE = 441              # frames of a block's edge that may fade between two songs
NOTE_HEARD = 123.5      # seconds: inside the changed note, heard before the shader changed
SECOND_PASS = 163.0     # seconds: just after the start of Branch II, where the second pass begins

work, start = sys.argv[1], float(sys.argv[2])
first, note_to, to = (round(float(s) * RATE) for s in sys.argv[3:6])
instrument = int(sys.argv[6])
last = to - RATE  # the last second: the demo pauses at its end


def read(name):
    return open("%s/%s" % (work, name), "rb").read()


def fail(message):
    sys.exit(message)


stream = read("played.raw")
songs = {"as built": (read("old.raw"), note_to), "note changed": (read("note.raw"), to),
         "quieter": (read("quiet.raw"), to)}


def piece(name, a, b):
    data, end = songs[name]
    if a < first or b > end:
        return None
    return data[(a - first) * FRAME:(b - first) * FRAME]


def samples(data):
    return [int.from_bytes(data[k:k + 2], "little", signed=True) for k in range(0, len(data), 2)]


def find_pass(name, time, after, before):
    """The stream frame minus the song frame of a pass: where a stretch of a song that
    sounds at time seconds lies in the stream between the bytes after and before."""
    at_frame = round(time * RATE)
    probe = piece(name, at_frame, at_frame + 2048)
    if probe == bytes(len(probe)):
        fail("the probe at %.1f s is silent" % time)
    at = stream.find(probe, max(0, after))
    while 0 <= at < before and at % FRAME:
        at = stream.find(probe, at + 1)
    if at < 0 or at >= before:
        fail("the stream does not hold the song at %.1f s where it should" % time)
    return at // FRAME - at_frame


def check_pass(label, shift, a_from, a_to):
    """Each block of the song frames a_from to a_to heard through the pass whole as one
    song, its edges between the songs: the songs each block was heard as."""
    heard_end = min(a_to, len(stream) // FRAME - shift)

    def heard(a, b):
        return stream[(a + shift) * FRAME:(b + shift) * FRAME]

    versions = {}
    for block in range(a_from // BLOCK, (heard_end - 1) // BLOCK + 1):
        a, b = max(a_from, block * BLOCK), min(heard_end, (block + 1) * BLOCK)
        inner_a = a + FADE if a == block * BLOCK else a
        inner_b = b - FADE if b == (block + 1) * BLOCK else b
        matching = [n for n in songs if piece(n, inner_a, inner_b) == heard(inner_a, inner_b)]
        if not matching:
            fail("%s: block %d (%.2f s to %.2f s) is heard as none of the songs" %
                 (label, block, a / RATE, b / RATE))
        versions[block] = matching
        for edge_a, edge_b in ((a, inner_a), (inner_b, b)):
            got = samples(heard(edge_a, edge_b))
            candidates = [samples(p) for p in (piece(n, edge_a, edge_b) for n in songs) if p]
            for k, value in enumerate(got):
                low = min(c[k] for c in candidates)
                high = max(c[k] for c in candidates)
                if not low - 1 <= value <= high + 1:
                    fail("%s: at %.4f s the stream is %d, outside the songs' %d to %d" %
                         (label, (edge_a + k // 2) / RATE, value, low, high))
        print("%s: block %2d, %6.2f s to %6.2f s, heard %s" %
              (label, block, a / RATE, b / RATE, " = ".join(matching)))
    return versions


# The first pass: the note's change heard, after the switch, as the changed score. The
# pause makes it start later in the stream than the scene's start says.
guess = round((118.5 - start) * RATE) * FRAME
shift = find_pass("note changed", 118.5, guess - 2 * RATE * FRAME, len(stream))
print("the first pass: 118.5 s of the song is %.3f s into the stream" % ((round(118.5 * RATE) + shift) / RATE))
versions = check_pass("first pass", shift, first, last)
note_block = round(NOTE_HEARD * RATE) // BLOCK
span = (note_block * BLOCK, (note_block + 1) * BLOCK)
if piece("as built", *span) == piece("note changed", *span):
    fail("the changed note does not change block %d" % note_block)
if "note changed" not in versions[note_block] or "as built" in versions[note_block]:
    fail("block %d was heard as it was built, not with the changed note" % note_block)

# The second pass: every block the quieter song.
first_pass_end = (last + shift) * FRAME
shift = find_pass("quieter", SECOND_PASS + .5, first_pass_end, len(stream))
print("the second pass: %.1f s of the song is %.3f s into the stream" %
      (SECOND_PASS + .5, (round((SECOND_PASS + .5) * RATE) + shift) / RATE))
versions = check_pass("second pass", shift, round(SECOND_PASS * RATE), last)
for block, names in versions.items():
    if "quieter" not in names:
        fail("second pass: block %d is not the song rendered again" % block)

# The instrument's notes, in seconds: from the dump's tempo map, tracks, modules and notes.
tempo, tracks, modules, notes = [], {}, [], {}
for line in read("score.dump").decode().splitlines():
    word = line.split()
    if word[0] == "tempo" and len(word) == 5:
        tempo.append((float(word[1]), float(word[2]), float(word[3])))
    elif word[0] == "track" and int(word[2]) == instrument:
        tracks[int(word[1])] = (float(word[4]), float(word[5]))  # release, pre-roll
    elif word[0] == "module":
        modules.append([int(w) for w in word[1:5]])
    elif word[0] == "note":
        notes.setdefault(int(word[1]), []).append((float(word[2]), float(word[3])))


def seconds(beat):
    row = max((r for r in tempo if r[0] <= beat), key=lambda r: r[0])
    return row[1] + (beat - row[0]) / row[2]


spans = []
for track, begin, _, pattern in modules:
    if track in tracks:
        release, preroll = tracks[track]
        for on, off in notes.get(pattern, []):
            spans.append((seconds(begin + on - preroll) - .01, seconds(begin + off + release) + .01))
if not spans:
    fail("instrument %d plays no note" % instrument)
spans.sort()
# Outside the notes the quieter song is the other one, sample for sample; inside, not.
at = first
for span_a, span_b in spans + [(to / RATE, to / RATE)]:
    a, b = at, min(to, max(at, round(span_a * RATE)))
    if piece("note changed", a, b) != piece("quieter", a, b):
        fail("the quieter instrument changed the song between %.2f s and %.2f s, where it "
             "does not play" % (a / RATE, b / RATE))
    at = max(at, round(span_b * RATE))
quieter = [b for b, names in versions.items() if "note changed" not in names]
if not quieter:
    fail("second pass: no block where the instrument plays sounds quieter")
print("the quieter instrument heard in blocks %s and nowhere outside its notes" % quieter)
