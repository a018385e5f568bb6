#!/usr/bin/env python3
# Packs the score of data/score.txt into the sequence image: the half floats of its
# tables in the order and at the word offsets of data/scoreformat.txt (the layout the
# music shader is generated for), zero-padded to a square of RGBA8 texels. Checks what the
# song must keep first and stops the build naming the line at fault.
#
# Usage: packscore.py data/score.txt OUTPUT.cpp
#
# Fixed, as the shader is compiled for them and the song keeps them: the table sizes and
# word offsets, the tempo map, the tracks and their mix, the arrangement, the drum
# patterns, the drum releases (those of the played drums, and how many are not 0), the
# number of notes in each pattern, and the rows that set the key, the grid and the
# glides. Free for the composer: every other note's timing, pitch, velocity and glide,
# within what the shader's searches count on (starts in order, ends inside every module
# that plays the pattern), what it keeps at once (NSLOT sounding notes), what a half
# float holds exactly, and what keeps the sound finite and below half the sample rate
# (each instrument's highest note, 20 Hz, velocities from 0 to below 2; docs/song.md
# says why).

import collections
import functools
import math
import os
import re
import struct
import sys
from fractions import Fraction

import scoreformat
from halfpack import PackError, half_bits, half_value, write_cpp_bytes

try:
    FORMAT = scoreformat.read()
except scoreformat.FormatError as error:
    sys.exit(f"packscore: {error}")

# The table sizes and the layout the music shader is generated for.
NTRK, NMOD, NPTN, NNOT, NDRM = (FORMAT.number(name) for name in
                                ("NTRK", "NMOD", "NPTN", "NNOT", "NDRM"))
DRUM_INSTRUMENT = FORMAT.number("DRUM_TRACK")
IMAGE_WIDTH = FORMAT.width                        # texels
IMAGE_BYTES = IMAGE_WIDTH * IMAGE_WIDTH * 4
SCORE_WORDS = FORMAT.words
SOUNDING_LIMIT = FORMAT.number("NSLOT")           # notes that sound at once
LARGEST_INTEGER = 2048                            # whole numbers above it lose their last bit
HALF_LIMIT = 65520                                # values from here on round to infinity

# First word of each table, in storage order.
OFFSETS = [(table.reader, table.first) for table in FORMAT.tables]

# Words whose raw bits are known in advance, as entries of their tables: a wrong table
# order shows here first.
KNOWN_WORDS = [
    # table        entry  raw     meaning
    ("trk_sep",    0,     0x0000),  # first module of track 0
    ("trk_sep",    13,    0x5848),  # 137, the end of the module list
    ("trk_syn",    0,     0x56F0),  # 111, the lead's instrument
    ("trk_norm",   0,     0x3666),  # 0.4, the lead's gain
    ("trk_rel",    4,     0x4000),  # 2.0, the release of track 4
    ("ptn_sep",    28,    0x62DE),  # 879, the end of the note list
    ("note_vel",   0,     0x3C14),  # 1.02, the velocity of the first note
    ("drum_rel",   1,     0x35C3),  # 0.36, the release of drum 1
]

# The tracks: instrument, and gain, release, pre-roll and glide time as stored.
TRACKS = [
    # instr  gain              release          pre-roll            glide
    (111,    0.39990234375,    0.7001953125,    0.09002685546875,   0.125),
    (117,    0.330078125,      1.0,             0.0,                0.300048828125),
    (101,    0.22998046875,    0.7001953125,    0.0,                0.125),
    (91,     0.419921875,      0.5,             0.0,                0.1336669921875),
    (118,    0.39990234375,    2.0,             0.0,                0.0999755859375),
    (119,    0.39990234375,    1.0,             0.0999755859375,    0.125),
    (109,    0.4599609375,     1.5,             0.0,                0.125),
    (22,     0.39990234375,    0.39990234375,   0.0,                0.125),
    (64,     0.5,              1.0,             0.0,                0.029998779296875),
    (59,     0.52978515625,    0.199951171875,  0.0,                0.280029296875),
    (121,    0.56982421875,    0.72998046875,   0.0,                0.0),
    (121,    0.1600341796875,  0.72998046875,   0.0,                0.0),
    (121,    0.3701171875,     0.72998046875,   0.0,                0.0),
]


def _every(first, last, step, length, pattern):
    return [(beat, beat + length, pattern, 0) for beat in range(first, last + 1, step)]


def _drum_track(*groups):
    return sorted((module for group in groups for module in group), key=lambda m: m[0])


# The arrangement: per track, (start, end, pattern, transposition) in song beats.
ARRANGEMENT = [
    [(64, 68, 11, 0), (68, 72, 12, 0), (72, 76, 11, -12), (76, 80, 13, -12), (80, 88, 14, 12),
     (88, 96, 27, -12)],
    [(0, 16, 0, 24), (16, 32, 1, 12), (32, 48, 2, 12), (48, 64, 3, 0), (64, 68, 4, 0),
     (68, 72, 5, -12), (80, 88, 27, 12), (88, 96, 27, 12)],
    [(0, 16, 0, 12), (16, 32, 1, 12), (32, 48, 2, 12), (48, 64, 3, 12), (80, 88, 27, 12),
     (88, 96, 27, 12)],
    [(16, 32, 8, -12), (56, 64, 9, 0), (64, 72, 9, 0), (80, 84, 4, -12), (84, 88, 10, -24)],
    [(72, 76, 4, 12), (76, 80, 17, 12), (80, 84, 4, 12), (84, 88, 10, 0)],
    [(0, 16, 25, -12), (48, 52, 4, 0), (52, 56, 17, 0), (64, 68, 4, 0), (68, 72, 5, -12),
     (72, 76, 4, 0), (76, 80, 17, 0), (80, 84, 4, 12), (84, 88, 7, 12)],
    [(32, 48, 16, 12), (48, 64, 16, 12), (64, 80, 16, 12)],
    [(16, 32, 15, 0), (56, 64, 9, 0), (64, 72, 9, 0)],
    [(0, 16, 6, 0), (32, 48, 8, 0), (80, 88, 26, 0), (88, 96, 26, -12)],
    [(0, 16, 6, 0), (16, 32, 8, 0), (72, 76, 4, -24), (76, 80, 17, -24)],
    _drum_track([(b, b + 2, 18, 0) for b in (16, 24, 32, 35, 37, 40, 43, 45, 48, 51, 53, 56, 71,
                                             80, 83, 88, 91, 95)],
                [(b, b + 2, 22, 0) for b in (74, 77, 85)],
                [(b, b + 1, 23, 0) for b in (76, 79, 82, 87)]),
    _drum_track(_every(16, 30, 2, 2, 19), _every(56, 86, 2, 2, 19),
                [(b, b + 1, 20, 0) for b in (32, 34, 36, 39, 42, 44, 47, 50, 52, 55, 88)]),
    _drum_track([(31, 32, 21, 0)], _every(64, 87, 1, 1, 24)),
]

# The song's tempo map: beat, time (s), beats per second, seconds per beat. The score's
# section is its one home, from which the build writes the music shader's map and the C++
# one (tools/tempomap.py); this pins it, as it pins the tracks.
TEMPO = [
    (0, "0", ".5167", "1.9354"), (56, "108.3871", ".525", "1.9048"),
    (58, "112.1966", ".5333", "1.8751"), (60, "115.9466", ".5417", "1.846"),
    (62, "119.6389", ".55", "1.8182"), (64, "123.2753", ".5583", "1.7912"),
    (74, "141.1857", ".55", "1.8182"), (78, "148.4585", ".5417", "1.846"),
    (82, "155.8431", ".522", "1.9157"), (86, "163.5059", ".5083", "1.9673"),
    (90, "171.3748", ".5", "2"), (97, "185.3748", None, None),
]

# The drum patterns, note for note: start, end, drum, velocity as stored.
DRUM_PATTERNS = {
    18: [(0, 2, 28, 1)],
    19: [(0, 0.81005859375, 1, 1), (0, 0.8125, 11, 1), (0.830078125, 2, 1, 1),
         (0.83349609375, 1.8330078125, 11, 1)],
    20: [(0, 1, 1, 1), (0, 1, 11, 1)],
    21: [(0, 0.3125, 11, 1), (0.333251953125, 0.64599609375, 11, 1), (0.66650390625, 1, 11, 1)],
    22: [(0.66650390625, 2, 28, 1)],
    23: [(0, 1, 28, 1)],
    24: [(0, 0.08001708984375, 32, 0.239990234375), (0.1700439453125, 0.25, 32, 0.04998779296875),
         (0.330078125, 0.409912109375, 2, 0.5), (0.330078125, 0.409912109375, 32, 0.5498046875),
         (0.5, 0.580078125, 32, 0.04998779296875), (0.58349609375, 0.66357421875, 32, 0.199951171875),
         (0.669921875, 0.75, 32, 0.25), (0.830078125, 0.91015625, 2, 0.1700439453125),
         (0.830078125, 0.91015625, 32, 0.25), (0.919921875, 1, 2, 0.39990234375),
         (0.919921875, 1, 32, 0.5)],
}

# Releases of the drums the score plays; 23 of the 49 entries are not 0.
DRUM_RELEASES = {1: 0.360107421875, 2: 0.72998046875, 11: 0.0, 28: 0.0, 32: 0.040008544921875}
NONZERO_DRUM_RELEASES = 23

# Notes per pattern: together they are the note-separator table.
PATTERN_NOTES = [
    84, 89, 73, 75,  20, 21, 22, 16,  70, 65, 16, 10,  14, 11, 81, 22,     # 0-15
    60, 18, 1, 4,    2, 3, 1, 1,      11, 38, 11, 40,                      # 16-27
]

# Rows that fix the key, the grid and the glides: (pattern, note within it, start, end,
# pitch, velocity, slide); None where the row leaves the value open.
TELLING_ROWS = [
    (0, 0, 0, 0.91650390625, 24, 1.01953125, 0),
    (0, 1, 0, 1, 12, None, 0),
    (0, 2, 1, 1.3330078125, 22, None, 0),
    (0, 3, 1, 1.6669921875, 17, None, 0),
    (0, 4, 1.3330078125, 1.6669921875, 24, None, 0),
    (6, None, 1, 1.6669921875, 17, 1.3095703125, -12),
    (6, None, 3, 4, 13, 1.400390625, 12),
    (6, None, 4, 5, 12, 1.400390625, 13),
]

STEPS_PER_BEAT = 12
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}
PITCH_CLASSES = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"]

# What the music shader makes of a synth note's pitch and glide (docs/song.md, "Ranges").
C1_HZ = 32.7                    # pitch 0
NYQUIST_HZ = 22050.0            # half the sample rate, 44100 frames per second
LOWEST_HZ = 20.0                # no note below the audible range
SLIDE_SKIPPED = 0.001           # glides of at most this many semitones are not played
FASTEST_BPS = max(Fraction(bps) for _, _, bps, _ in TEMPO if bps is not None)
VELOCITY_END = 2                # one envelope runs over 2 - velocity beats

# Per synth instrument, read from its recipe (data/scoreformat.txt): the highest frequency
# it makes as a multiple of the note's frequency, and the longest delay of a copy of the
# note in seconds, which starts a glide higher still.
SPREAD = {synth.number: (synth.highest, synth.delay) for synth in FORMAT.synths}

# The highest note frequency of each instrument: every partial below half the sample
# rate, or the highest note that the format holds it at (the reed, which the song
# already plays up to Gb6 with partials folding back, docs/song.md), that note passing.
HIGHEST_HZ = {synth.number: NYQUIST_HZ / synth.highest if synth.limit is None else
              C1_HZ * 2 ** (synth.limit / 12) * (1 + 1e-9) for synth in FORMAT.synths}


ScoreError = PackError


def fail(message):
    raise ScoreError(message)


# Most values of the score repeat (0, 1, the grid's steps): round each only once.
half = functools.lru_cache(maxsize=None)(half_bits)


def stored(value):
    """What the shader reads back for value."""
    return float(half_value(half(Fraction(value))))


def parse_number(field, where):
    try:
        value = Fraction(field)
    except (ValueError, ZeroDivisionError):
        fail(where + f'"{field}" is not a number')
    if abs(value) >= HALF_LIMIT:
        fail(where + f'"{field}" is too large for a half float')
    return value


def parse_integer(field, where):
    value = parse_number(field, where)
    if value.denominator != 1:
        fail(where + f'"{field}" is not a whole number')
    if abs(value) > LARGEST_INTEGER:
        fail(where + f'"{field}" is not exact as a half float; whole numbers go up to '
             f'{LARGEST_INTEGER}')
    return int(value)


def parse_time(field, where):
    """Beats: "b:s" is b beats and s twelfth-steps (s may be a half step), or plain beats."""
    if ":" in field:
        beats, _, steps = field.partition(":")
        step = parse_number(steps, where)
        if step < 0 or step >= STEPS_PER_BEAT or (2 * step).denominator != 1:
            fail(where + f'"{field}": the step must be 0 to 11.5 in half steps')
        return parse_integer(beats, where) + step / STEPS_PER_BEAT
    return parse_number(field, where)


def parse_pitch(field, where):
    """A note name with its octave (C1 is pitch 0, 32.7 Hz), or a plain number."""
    if field.lstrip("-").isdigit():
        return parse_integer(field, where)
    name, rest = field[0], field[1:]
    if name not in NOTE_NAMES:
        fail(where + f'"{field}" is neither a note name nor a number')
    pitch = NOTE_NAMES[name]
    while rest[:1] in ("#", "b"):
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    if not rest.isdigit():
        fail(where + f'"{field}" needs an octave number')
    return parse_integer(str(pitch + 12 * (int(rest) - 1)), where)


def parse_score(path):
    """Returns the sections of the score; every entry carries the line it came from, and
    "headers" the line that opens each section ("pattern", p for the patterns)."""
    score = {"tempo": [], "tracks": {}, "arrangement": [], "drums": {}, "patterns": {},
             "headers": {}}
    section, pattern = None, None
    with open(path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    for number, text in enumerate(lines, 1):
        where = f"line {number}: "
        # A comment starts at a "#" that begins a word, so that "C#3" stays a note.
        text = re.sub(r"(^|\s)#.*", "", text).rstrip()
        if text == "":
            continue
        fields = text.split()
        if not text[0].isspace():
            section = fields[0]
            if section == "pattern":
                if len(fields) < 2:
                    fail(where + "a pattern needs its number")
                pattern = parse_integer(fields[1], where)
                if pattern in score["patterns"]:
                    fail(where + f"pattern {pattern} appears a second time")
                if not 0 <= pattern < NPTN:
                    fail(where + f"there is no pattern {pattern}; they are 0 to {NPTN - 1}")
                score["patterns"][pattern] = []
                score["headers"][("pattern", pattern)] = number
            elif section not in ("tempo", "tracks", "arrangement", "drums"):
                fail(where + f'unknown section "{section}"')
            elif len(fields) > 1:
                fail(where + f'the line "{section}" starts a section and takes nothing else')
            else:
                score["headers"].setdefault(section, number)
            continue
        if section is None:
            fail(where + "an indented row before the first section")
        if section == "tempo":
            if len(fields) not in (2, 4):
                fail(where + "a tempo row is beat, time, and beats and seconds per beat")
            score["tempo"].append((tuple(fields), number))
        elif section == "tracks":
            if len(fields) < 6:
                fail(where + "a track row is track, instrument, gain, release, pre-roll, glide")
            track = parse_integer(fields[0], where)
            if track in score["tracks"]:
                fail(where + f"track {track} appears a second time")
            values = [parse_integer(fields[1], where)]
            values += [parse_number(field, where) for field in fields[2:6]]
            score["tracks"][track] = (tuple(values), number)
        elif section == "arrangement":
            if len(fields) != 5:
                fail(where + "a module row is track, start, end, pattern, transposition")
            module = tuple(parse_integer(field, where) for field in fields)
            score["arrangement"].append((module, number))
        elif section == "drums":
            if len(fields) < 2:
                fail(where + "a drum row is drum number and release")
            drum = parse_integer(fields[0], where)
            if drum in score["drums"]:
                fail(where + f"drum {drum} appears a second time")
            score["drums"][drum] = (parse_number(fields[1], where), number)
        else:
            if len(fields) < 5:
                fail(where + "a note row is start, length, velocity, slide and pitches")
            start = parse_time(fields[0], where)
            length = parse_time(fields[1], where)
            if length <= 0:
                fail(where + "a note needs a length above 0")
            if abs(start + length) >= HALF_LIMIT:
                fail(where + "the note ends too late for a half float")
            velocity = parse_number(fields[2], where)
            slide = parse_number(fields[3], where)
            for field in fields[4:]:
                pitch = parse_pitch(field, where)
                score["patterns"][pattern].append(
                    (start, start + length, pitch, velocity, slide, number))
    score["last_line"] = len(lines)
    for name in ("tempo", "tracks", "arrangement", "drums"):
        if name not in score["headers"]:
            fail(f'line {score["last_line"]}: the score ends without the section "{name}"')
    return score


def check_tempo(tempo, header):
    for index, (fields, number) in enumerate(tempo):
        if index == len(TEMPO):
            fail(f"line {number}: the tempo map has {len(TEMPO)} rows; this one is extra")
        beat, time, bps, spb = TEMPO[index]
        want = tuple(f for f in (str(beat), time, bps, spb) if f is not None)
        got = tuple(parse_number(field, f"line {number}: ") for field in fields)
        if got != tuple(Fraction(field) for field in want):
            fail(f"line {number}: the tempo row must read " + "  ".join(want))
    if len(tempo) < len(TEMPO):
        last = tempo[-1][1] if tempo else header
        fail(f"line {last}: the tempo map ends after {len(tempo)} rows; it must have "
             f"{len(TEMPO)}")


def check_tracks(tracks, header):
    for track in sorted(tracks):
        if not 0 <= track < NTRK:
            fail(f"line {tracks[track][1]}: there is no track {track}; they are 0 to {NTRK - 1}")
    for track, want in enumerate(TRACKS):
        if track not in tracks:
            fail(f"line {header}: track {track} is missing from this section")
        (instrument, *mix), number = tracks[track]
        got = (instrument,) + tuple(stored(value) for value in mix)
        if got != want:
            fail(f"line {number}: track {track} must be instrument {want[0]} with gain, "
                 f"release, pre-roll and glide stored as {', '.join(map(str, want[1:]))}")
        if instrument != DRUM_INSTRUMENT and instrument not in SPREAD:
            fail(f"line {number}: instrument {instrument} has no row in data/scoreformat.txt, "
                 f"so no recipe")


def check_arrangement(arrangement, header):
    rows = iter(arrangement)
    last_number = header
    for track, modules in enumerate(ARRANGEMENT):
        for start, end, pattern, transposition in modules:
            row = next(rows, None)
            if row is None:
                fail(f"line {last_number}: the arrangement ends here; track {track} needs "
                     f"a module {start}-{end} of pattern {pattern}")
            module, last_number = row
            if module != (track, start, end, pattern, transposition):
                fail(f"line {last_number}: the module here must read {track} {start} {end} "
                     f"{pattern} {transposition} (tracks in order, modules by start)")
    row = next(rows, None)
    if row is not None:
        fail(f"line {row[1]}: the arrangement has {NMOD} modules; this one is extra")


def check_drums(drums, header):
    for drum in sorted(drums):
        if not 0 <= drum < NDRM:
            fail(f"line {drums[drum][1]}: there is no drum {drum}; they are 0 to {NDRM - 1}")
    for drum in range(NDRM):
        if drum not in drums:
            fail(f"line {header}: the release of drum {drum} is missing from this section")
    for drum, (release, number) in sorted(drums.items()):
        if release < 0:
            fail(f"line {number}: a release cannot be negative")
    for drum, want in DRUM_RELEASES.items():
        release, number = drums[drum]
        if stored(release) != want:
            fail(f"line {number}: drum {drum} must have the release {want}")
    nonzero = sum(1 for release, _ in drums.values() if stored(release) != 0)
    if nonzero != NONZERO_DRUM_RELEASES:
        fail(f"line {header}: {nonzero} drum releases here are not 0; there must be "
             f"{NONZERO_DRUM_RELEASES}")


def drum_patterns():
    return {module[2] for modules, (instrument, *_) in zip(ARRANGEMENT, TRACKS)
            if instrument == DRUM_INSTRUMENT for module in modules}


def shortest_modules():
    """The length of the shortest module that plays each pattern, in beats."""
    shortest = {}
    for modules in ARRANGEMENT:
        for start, end, pattern, _ in modules:
            shortest[pattern] = min(shortest.get(pattern, end - start), end - start)
    return shortest


def check_patterns(patterns, headers, last_line):
    drums = drum_patterns()
    shortest = shortest_modules()
    for pattern, count in enumerate(PATTERN_NOTES):
        if pattern not in patterns:
            later = [headers[("pattern", p)] for p in patterns if p > pattern]
            line = min(later) if later else last_line
            fail(f"line {line}: pattern {pattern} is missing; the score needs patterns 0 to "
                 f"{NPTN - 1}")
        notes = patterns[pattern]
        where = f"pattern {pattern}"
        if len(notes) > count:
            fail(f"line {notes[count][5]}: {where} must have {count} notes; it has "
                 f"{len(notes)}, the first one too many here")
        if len(notes) < count:
            line = notes[-1][5] if notes else headers[("pattern", pattern)]
            fail(f"line {line}: {where} ends after {len(notes)} notes; it must have {count}")
        for before, after in zip(notes, notes[1:]):
            if after[0] < before[0]:
                fail(f"line {after[5]}: the notes of {where} must be in order of their starts")
        for start, end, pitch, velocity, slide, number in notes:
            if start < 0:
                fail(f"line {number}: a note cannot start before its pattern")
            if end > shortest[pattern]:
                fail(f"line {number}: the note ends at beat {float(end)}, after the end of "
                     f"the shortest module that plays {where}")
            if pattern in drums and not 0 <= pitch < NDRM:
                fail(f"line {number}: {where} is a drum pattern; {pitch} is no drum number")
    for pattern, want in DRUM_PATTERNS.items():
        got = [(stored(n[0]), stored(n[1]), n[2], stored(n[3])) for n in patterns[pattern]]
        for note, have, should in zip(patterns[pattern], got, want):
            if have != tuple(map(float, should)) or note[4] != 0:
                fail(f"line {note[5]}: the drum note here must be (start, end, drum, velocity) "
                     f"= {should} without glide")


def check_telling_rows(patterns, headers):
    for pattern, index, start, end, pitch, velocity, slide in TELLING_ROWS:
        notes = patterns[pattern]
        candidates = [notes[index]] if index is not None else notes
        found = False
        for note in candidates:
            found = (stored(note[0]), stored(note[1]), note[2], stored(note[4])) == \
                (start, end, pitch, slide) and (velocity is None or stored(note[3]) == velocity)
            if found:
                break
        if not found:
            row = f"(start {start}, end {end}, pitch {pitch}, slide {slide}" + \
                  (f", velocity {velocity})" if velocity is not None else ")")
            place = f"note {index} of pattern {pattern}" if index is not None else \
                f"pattern {pattern}"
            line = candidates[0][5] if index is not None else headers[("pattern", pattern)]
            fail(f"line {line}: {place} must hold the row {row}")


def check_sounding(score):
    """The music shader keeps the notes that sound at one moment in lists of
    SOUNDING_LIMIT entries: a note sounds from its start less the track's pre-roll to its
    end plus its release (its drum's on a drum track)."""
    tracks, drums, patterns = score["tracks"], score["drums"], score["patterns"]
    edges = []  # (song beat, +1 at a start or -1 at an end, line of the module)
    for (track, start, _, pattern, _), line in score["arrangement"]:
        (instrument, _, release, preroll, _), _ = tracks[track]
        for on, off, pitch, *_ in patterns[pattern]:
            tail = drums[pitch][0] if instrument == DRUM_INSTRUMENT else release
            edges += [(start + on - preroll, 1, line), (start + off + tail, -1, line)]
    sounding = 0
    for beat, step, line in sorted(edges):  # an end before a start at the same beat
        sounding += step
        if sounding > SOUNDING_LIMIT:
            fail(f"line {line}: {sounding} notes sound at beat {float(beat)}; the music "
                 f"shader keeps at most {SOUNDING_LIMIT}")


def pitch_name(pitch):
    """The note name of a whole pitch, C1 being 0 (E0 is -8); far outside the octaves
    a score uses, the number."""
    if not -12 <= pitch < 120:
        return f"pitch {pitch}"
    return f"{PITCH_CLASSES[pitch % 12]}{pitch // 12 + 1}"


def note_hz(pitch):
    return C1_HZ * 2 ** (pitch / 12)


def hertz(value):
    return f"{value:.0f} Hz" if 100 <= value < 1e6 else f"{value:.3g} Hz"


def check_ranges(score):
    """Every value the music shader reads from a note keeps the sound finite and below
    half the sample rate: the velocity, and the pitch with the transposition of every
    module that plays it and with its glide as the shader plays it."""
    tracks, patterns = score["tracks"], score["patterns"]
    modules = {}  # pattern: (track, start, end, transposition, line of the module)
    for (track, start, end, pattern, transposition), line in score["arrangement"]:
        modules.setdefault(pattern, []).append((track, start, end, transposition, line))
    rows = sorted(((note[5], pattern, note) for pattern, notes in patterns.items()
                   for note in notes), key=lambda row: row[0])
    for number, pattern, (_, _, pitch, velocity, slide, _) in rows:
        if not 0 <= stored(velocity) < VELOCITY_END:
            fail(f"line {number}: the velocity {float(velocity):g} is outside 0 to below "
                 f"{VELOCITY_END}")
        slide = stored(slide) if abs(stored(slide)) > SLIDE_SKIPPED else 0.0
        # The shader's glide starts at 1 + 0.999 fac times the note's frequency and
        # reaches it along a parabola; at 0 Hz and below its filters divide by zero or
        # take powers of negative numbers.
        fac = slide * math.log(2) / 12
        if 1 + 0.999 * fac <= 0:
            fail(f"line {number}: a glide of {slide:g} semitones starts at "
                 f"{1 + 0.999 * fac:.2f} times its note's frequency; glides go down to "
                 f"{-12 / (0.999 * math.log(2)):.1f} semitones")
        for track, start, end, transposition, module_line in modules.get(pattern, []):
            (instrument, _, _, _, glide_time), _ = tracks[track]
            if instrument == DRUM_INSTRUMENT:
                continue
            heard = pitch + transposition
            moved = f" transposed {transposition:+d}" if transposition else ""
            where = (f"{pitch_name(pitch)}{moved} on track {track} (beats {start}-{end}, "
                     f"line {module_line})")
            # The floor holds for the pitch as written with its glide: the shader's glide
            # down starts lower still (an octave's at 0.31 times the note), but only for
            # the first moments of the glide.
            lowest = note_hz(heard + min(slide, 0))
            if lowest < LOWEST_HZ:
                glide = f" with slide {slide:g}" if slide < 0 else ""
                fail(f"line {number}: {where}{glide} goes down to {hertz(lowest)}; notes go "
                     f"down to {hertz(LOWEST_HZ)} ({pitch_name(-8)})")
            # A glide up starts highest, and the copies that an instrument delays start
            # it higher still: the shader multiplies a delayed time by the glide's factor
            # of the present moment, which is falling.
            delay = SPREAD[instrument][1]
            rise = 1 + max(0.0, 0.999 * fac * (1 + delay * float(FASTEST_BPS) /
                                               float(glide_time)))
            top, limit = note_hz(heard) * rise, HIGHEST_HZ[instrument]
            if top > limit:
                glide = f" with slide {slide:g}" if rise > 1 else ""
                name = pitch_name(math.floor(12 * math.log2(limit / C1_HZ)))
                fail(f"line {number}: {where} sounds up to {hertz(top)}{glide}; instrument "
                     f"{instrument} plays notes up to {hertz(limit)} ({name})")


def integral(value):
    if Fraction(value).denominator != 1 or abs(value) > LARGEST_INTEGER:
        fail(f"{value} does not fit a half float exactly")
    return Fraction(value)


def pack(score):
    """The score as SCORE_WORDS words, in the order of OFFSETS."""
    tracks, drums, patterns = score["tracks"], score["drums"], score["patterns"]
    modules = [row[0] for row in score["arrangement"]]
    tables = collections.defaultdict(list)
    first = 0
    for track in range(NTRK):
        tables["trk_sep"].append(integral(first))
        first += sum(1 for module in modules if module[0] == track)
    tables["trk_sep"].append(integral(first))
    for track in range(NTRK):
        (instrument, gain, release, preroll, glide), _ = tracks[track]
        tables["trk_syn"].append(integral(instrument))
        tables["trk_norm"].append(gain)
        tables["trk_rel"].append(release)
        tables["trk_pre"].append(preroll)
        tables["trk_slide"].append(glide)
    for _, start, end, pattern, transposition in modules:
        tables["mod_on"].append(integral(start))
        tables["mod_off"].append(integral(end))
        tables["mod_ptn"].append(integral(pattern))
        tables["mod_transp"].append(integral(transposition))
    first = 0
    for pattern in range(NPTN):
        tables["ptn_sep"].append(integral(first))
        first += len(patterns[pattern])
    tables["ptn_sep"].append(integral(first))
    for pattern in range(NPTN):
        for start, end, pitch, velocity, slide, _ in patterns[pattern]:
            tables["note_on"].append(start)
            tables["note_off"].append(end)
            tables["note_pitch"].append(integral(pitch))
            tables["note_pan"].append(Fraction(0))
            tables["note_vel"].append(velocity)
            tables["note_slide"].append(slide)
            tables["note_aux"].append(Fraction(0))
    tables["drum_rel"] = [drums[drum][0] for drum in range(NDRM)]

    # Past the checks above these hold for any score; a failure here is the packer's own,
    # or a table of data/scoreformat.txt that it does not fill.
    unknown = sorted(set(tables) - {name for name, _ in OFFSETS})
    if unknown:
        fail(f"the packer fills the table {unknown[0]}, which data/scoreformat.txt lacks")
    words = []
    for name, offset in OFFSETS:
        if name not in tables:
            fail(f"the packer does not fill the table {name} of data/scoreformat.txt")
        if len(words) != offset:
            fail(f"table {name} would start at word {len(words)}, not at {offset}")
        words += [half(value) for value in tables[name]]
    if len(words) != SCORE_WORDS:
        fail(f"the score fills {len(words)} words, not {SCORE_WORDS}")
    for name, entry, raw in KNOWN_WORDS:
        word = FORMAT.table(name).first + entry
        if words[word] != raw:
            fail(f"word {word} holds 0x{words[word]:04X}; it must hold 0x{raw:04X}")
    return words


def write_cpp(words, source_path, output_path):
    data = b"".join(struct.pack("<H", bits) for bits in words)
    comment = (f"// Generated at build time from {os.path.basename(source_path)} by packscore.py; do not edit.\n"
               f"// {SCORE_WORDS} little-endian half floats, then zeros up to {IMAGE_BYTES} bytes "
               f"({IMAGE_WIDTH} x {IMAGE_WIDTH} RGBA8 texels).\n")
    write_cpp_bytes("sequenceImage", data, IMAGE_BYTES, comment, output_path)


def main(argv):
    if len(argv) != 3:
        print("usage: packscore.py SCORE.txt OUTPUT.cpp", file=sys.stderr)
        return 2
    source_path, output_path = argv[1], argv[2]
    try:
        score = parse_score(source_path)
        headers = score["headers"]
        check_tempo(score["tempo"], headers["tempo"])
        check_tracks(score["tracks"], headers["tracks"])
        check_arrangement(score["arrangement"], headers["arrangement"])
        check_drums(score["drums"], headers["drums"])
        check_patterns(score["patterns"], headers, score["last_line"])
        check_ranges(score)
        check_telling_rows(score["patterns"], headers)
        check_sounding(score)
        write_cpp(pack(score), source_path, output_path)
    except ScoreError as error:
        print(f"packscore: {source_path}: {error}", file=sys.stderr)
        return 1
    except UnicodeDecodeError as error:
        print(f"packscore: {source_path}: not UTF-8 text: {error}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"packscore: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
