#!/usr/bin/env python3
# Packs the score of data/score.txt into the sequence image: 6858 half floats in the
# table order the music shader reads, zero-padded to 59 x 59 RGBA8 texels. Checks the
# fixed parts of the song and every count and offset first; stops the build on a fault.
#
# Usage: packscore.py data/score.txt OUTPUT.cpp

import os
import re
import struct
import sys
from fractions import Fraction

from halfpack import PackError, half_bits, half_value, write_cpp_bytes

NTRK, NMOD, NPTN, NNOT, NDRM = 13, 137, 28, 879, 49
DRUM_INSTRUMENT = 121
IMAGE_WIDTH = 59                                  # texels
IMAGE_BYTES = IMAGE_WIDTH * IMAGE_WIDTH * 4       # 13924
SCORE_WORDS = 6858

# First word of each table; each follows from the counts, and the shader's readers
# hard-code them, so the packer insists on them.
OFFSETS = [
    # table        first word
    ("trk_sep",    0),    ("trk_syn",    14),   ("trk_norm",   27),   ("trk_rel",    40),
    ("trk_pre",    53),   ("trk_slide",  66),   ("mod_on",     79),   ("mod_off",    216),
    ("mod_ptn",    353),  ("mod_transp", 490),  ("ptn_sep",    627),  ("note_on",    656),
    ("note_off",   1535), ("note_pitch", 2414), ("note_pan",   3293), ("note_vel",   4172),
    ("note_slide", 5051), ("note_aux",   5930), ("drum_rel",   6809),
]

# Words whose raw bits are known in advance: a wrong table order shows here first.
KNOWN_WORDS = [
    # word  raw     meaning
    (0,     0x0000),  # first module of track 0
    (13,    0x5848),  # 137, the end of the module list
    (14,    0x56F0),  # 111, the lead's instrument
    (27,    0x3666),  # 0.4, the lead's gain
    (44,    0x4000),  # 2.0, the release of track 4
    (655,   0x62DE),  # 879, the end of the note list
    (4172,  0x3C14),  # 1.02, the velocity of the first note
    (6810,  0x35C3),  # 0.36, the release of drum 1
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

# The tempo map: beat, time (s), beats per second, seconds per beat.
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

# Notes per pattern and the latest note end (beats, as stored).
PATTERNS = [
    # notes longest      notes longest      notes longest      notes longest
    (84, 16),           (89, 16),          (73, 16),          (75, 16),            # 0-3
    (20, 4),            (21, 4),           (22, 16),          (16, 4),             # 4-7
    (70, 16),           (65, 8),           (16, 4),           (10, 3.916015625),   # 8-11
    (14, 4),            (11, 4),           (81, 8),           (22, 15.375),        # 12-15
    (60, 16),           (18, 4),           (1, 2),            (4, 2),              # 16-19
    (2, 1),             (3, 1),            (1, 2),            (1, 1),              # 20-23
    (11, 1),            (38, 16),          (11, 8),           (40, 8),             # 24-27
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

# Velocities: the plain and the accented value, and the fixed values of some patterns.
VEL_PLAIN, VEL_ACCENT = 1.0, 1.01953125
PLAIN_COUNT, ACCENT_COUNT = 601, 135
ACCENT_PATTERNS = {0, 1, 14, 25}
FIXED_VELOCITY = {11: 0.740234375, 12: 0.740234375, 13: 0.740234375, 27: 0.72021484375}
INTRO_VELOCITY = 1.1904296875         # most notes of pattern 25
GLIDE_PATTERN, GLIDE_NOTES, GLIDES = 6, 13, {-12, 12, 13}
GLIDE_VELOCITY_FIRST, GLIDE_VELOCITY_LAST = 1.1396484375, 1.8203125
LOWEST_PITCH, HIGHEST_PITCH = 7, 72  # synth notes before transposition
NEGATIVE_WORDS = 16

STEPS_PER_BEAT = 12
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


ScoreError = PackError


def fail(message):
    raise ScoreError(message)






def stored(value):
    """What the shader reads back for value."""
    return float(half_value(half_bits(Fraction(value))))


def parse_number(field, where):
    try:
        return Fraction(field)
    except (ValueError, ZeroDivisionError):
        fail(where + f'"{field}" is not a number')


def parse_integer(field, where):
    value = parse_number(field, where)
    if value.denominator != 1:
        fail(where + f'"{field}" is not a whole number')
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
        return int(field)
    name, rest = field[0], field[1:]
    if name not in NOTE_NAMES:
        fail(where + f'"{field}" is neither a note name nor a number')
    pitch = NOTE_NAMES[name]
    while rest[:1] in ("#", "b"):
        pitch += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    if not rest.isdigit():
        fail(where + f'"{field}" needs an octave number')
    return pitch + 12 * (int(rest) - 1)


def parse_score(path):
    """Returns the sections of the score; every entry carries the line it came from."""
    score = {"tempo": [], "tracks": {}, "arrangement": [], "drums": {}, "patterns": {}}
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
                score["patterns"][pattern] = []
            elif section not in ("tempo", "tracks", "arrangement", "drums"):
                fail(where + f'unknown section "{section}"')
            elif len(fields) > 1:
                fail(where + f'the line "{section}" starts a section and takes nothing else')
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
            velocity = parse_number(fields[2], where)
            slide = parse_number(fields[3], where)
            for field in fields[4:]:
                pitch = parse_pitch(field, where)
                score["patterns"][pattern].append(
                    (start, start + length, pitch, velocity, slide, number))
    return score


def check_tempo(tempo):
    if len(tempo) != len(TEMPO):
        fail(f"the tempo map has {len(tempo)} rows; it must have {len(TEMPO)}")
    for (fields, number), (beat, time, bps, spb) in zip(tempo, TEMPO):
        want = tuple(f for f in (str(beat), time, bps, spb) if f is not None)
        if tuple(Fraction(f) for f in fields) != tuple(Fraction(f) for f in want):
            fail(f"line {number}: the tempo row must read " + "  ".join(want))


def check_tracks(tracks):
    for track, want in enumerate(TRACKS):
        if track not in tracks:
            fail(f"track {track} is missing")
        (instrument, *mix), number = tracks[track]
        got = (instrument,) + tuple(stored(value) for value in mix)
        if got != want:
            fail(f"line {number}: track {track} must be instrument {want[0]} with gain, "
                 f"release, pre-roll and glide stored as {', '.join(map(str, want[1:]))}")
    extra = sorted(set(tracks) - set(range(NTRK)))
    if extra:
        fail(f"line {tracks[extra[0]][1]}: there is no track {extra[0]}")


def check_arrangement(arrangement):
    rows = iter(arrangement)
    last_number = 0
    for track, modules in enumerate(ARRANGEMENT):
        for start, end, pattern, transposition in modules:
            row = next(rows, None)
            if row is None:
                fail(f"the arrangement ends after line {last_number}; track {track} needs "
                     f"a module {start}-{end} of pattern {pattern}")
            module, last_number = row
            if module != (track, start, end, pattern, transposition):
                fail(f"line {last_number}: the module here must read {track} {start} {end} "
                     f"{pattern} {transposition} (tracks in order, modules by start)")
    row = next(rows, None)
    if row is not None:
        fail(f"line {row[1]}: the arrangement has {NMOD} modules; this one is extra")


def check_drums(drums):
    for drum in range(NDRM):
        if drum not in drums:
            fail(f"the release of drum {drum} is missing")
    extra = sorted(set(drums) - set(range(NDRM)))
    if extra:
        fail(f"line {drums[extra[0]][1]}: there is no drum {extra[0]}; they are 0 to {NDRM - 1}")
    for drum, want in DRUM_RELEASES.items():
        release, number = drums[drum]
        if stored(release) != want:
            fail(f"line {number}: drum {drum} must have the release {want}")
    nonzero = sum(1 for release, _ in drums.values() if stored(release) != 0)
    if nonzero != NONZERO_DRUM_RELEASES:
        fail(f"{nonzero} drum releases are not 0; there must be {NONZERO_DRUM_RELEASES}")
    for drum, (release, number) in drums.items():
        if release < 0:
            fail(f"line {number}: a release cannot be negative")


def drum_patterns():
    return {module[2] for modules, (instrument, *_) in zip(ARRANGEMENT, TRACKS)
            if instrument == DRUM_INSTRUMENT for module in modules}


def shortest_module(pattern):
    return min(end - start for modules in ARRANGEMENT for start, end, p, _ in modules
               if p == pattern)


def check_patterns(patterns):
    drums = drum_patterns()
    for pattern, (count, longest) in enumerate(PATTERNS):
        if pattern not in patterns:
            fail(f"pattern {pattern} is missing")
        notes = patterns[pattern]
        where = f"pattern {pattern}"
        if notes and len(notes) != count:
            fail(f"line {notes[-1][5]}: {where} has {len(notes)} notes; it must have {count}")
        if not notes:
            fail(f"{where} has no notes; it must have {count}")
        for before, after in zip(notes, notes[1:]):
            if after[0] < before[0]:
                fail(f"line {after[5]}: the notes of {where} must be in order of their starts")
        for start, end, pitch, velocity, slide, number in notes:
            if start < 0:
                fail(f"line {number}: a note cannot start before its pattern")
            if end > shortest_module(pattern):
                fail(f"line {number}: the note ends at beat {float(end)}, after the end of "
                     f"the shortest module that plays {where}")
            if pattern in drums:
                if not 0 <= pitch < NDRM:
                    fail(f"line {number}: {where} is a drum pattern; {pitch} is no drum number")
            elif not LOWEST_PITCH <= pitch <= HIGHEST_PITCH:
                fail(f"line {number}: pitch {pitch} lies outside {LOWEST_PITCH} to {HIGHEST_PITCH}")
            if slide != 0 and pattern != GLIDE_PATTERN:
                fail(f"line {number}: only pattern {GLIDE_PATTERN} glides")
        ends = max(stored(note[1]) for note in notes)
        if ends != longest:
            fail(f"line {notes[-1][5]}: the latest note of {where} ends at beat {ends}; "
                 f"it must end at {longest}")
    extra = sorted(set(patterns) - set(range(NPTN)))
    if extra:
        fail(f"there is no pattern {extra[0]}; they are numbered 0 to {NPTN - 1}")
    for pattern, want in DRUM_PATTERNS.items():
        got = [(stored(n[0]), stored(n[1]), n[2], stored(n[3])) for n in patterns[pattern]]
        for note, have, should in zip(patterns[pattern], got, want):
            if have != tuple(map(float, should)) or note[4] != 0:
                fail(f"line {note[5]}: the drum note here must be (start, end, drum, velocity) "
                     f"= {should} without glide")


def check_telling_rows(patterns):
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
            line = f"line {candidates[0][5]}: " if index is not None else ""
            fail(f"{line}{place} must hold the row {row}")


def check_statistics(patterns):
    plain = accent = 0
    for pattern, notes in patterns.items():
        for start, end, pitch, velocity, slide, number in notes:
            value = stored(velocity)
            where = f"line {number}: "
            if pattern in FIXED_VELOCITY:
                if value != FIXED_VELOCITY[pattern]:
                    fail(where + f"every note of pattern {pattern} has velocity "
                         f"{FIXED_VELOCITY[pattern]}")
            elif pattern == 25:
                if value not in (INTRO_VELOCITY, VEL_ACCENT):
                    fail(where + f"the notes of pattern 25 have velocity {INTRO_VELOCITY} "
                         f"or {VEL_ACCENT}")
            elif pattern not in (GLIDE_PATTERN, 24):
                if value not in (VEL_PLAIN, VEL_ACCENT):
                    fail(where + f"velocity {float(velocity)}: pattern {pattern} takes "
                         f"{VEL_PLAIN} or {VEL_ACCENT}")
            if value == VEL_ACCENT and pattern not in ACCENT_PATTERNS:
                fail(where + f"only patterns {sorted(ACCENT_PATTERNS)} take the accent "
                     f"{VEL_ACCENT}")
            plain += value == VEL_PLAIN
            accent += value == VEL_ACCENT
    if plain != PLAIN_COUNT or accent != ACCENT_COUNT:
        fail(f"{plain} notes have velocity {VEL_PLAIN} and {accent} have {VEL_ACCENT}; "
             f"there must be {PLAIN_COUNT} and {ACCENT_COUNT}")
    intro = patterns[25]
    if sum(stored(n[3]) == INTRO_VELOCITY for n in intro) * 2 <= len(intro):
        fail(f"line {intro[0][5]}: most notes of pattern 25 have velocity {INTRO_VELOCITY}")

    glide = patterns[GLIDE_PATTERN]
    velocities = [stored(n[3]) for n in glide]
    for note, before, after in zip(glide[1:], velocities, velocities[1:]):
        if after < before:
            fail(f"line {note[5]}: the velocities of pattern {GLIDE_PATTERN} must rise")
    if velocities[0] != GLIDE_VELOCITY_FIRST or velocities[-1] != GLIDE_VELOCITY_LAST:
        fail(f"line {glide[0][5]}: the velocities of pattern {GLIDE_PATTERN} rise from "
             f"{GLIDE_VELOCITY_FIRST} to {GLIDE_VELOCITY_LAST}")
    slides = [n for n in glide if n[4] != 0]
    if len(slides) != GLIDE_NOTES:
        fail(f"pattern {GLIDE_PATTERN} has {len(slides)} glides; it must have {GLIDE_NOTES}")
    for note in slides:
        if note[4] not in GLIDES:
            fail(f"line {note[5]}: a glide is one of {sorted(GLIDES)} semitones")

    synth = [n[2] for p, notes in patterns.items() if p not in drum_patterns() for n in notes]
    if min(synth) != LOWEST_PITCH or max(synth) != HIGHEST_PITCH:
        fail(f"the synth pitches run from {min(synth)} to {max(synth)}; they must run from "
             f"{LOWEST_PITCH} to {HIGHEST_PITCH}")


def integral(value):
    if Fraction(value).denominator != 1 or abs(value) > 2048:
        fail(f"{value} does not fit a half float exactly")
    return Fraction(value)


def pack(score):
    """The score as 6858 words, in the order of OFFSETS."""
    tracks, drums, patterns = score["tracks"], score["drums"], score["patterns"]
    modules = [row[0] for row in score["arrangement"]]
    tables = {name: [] for name, _ in OFFSETS}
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

    words = []
    for name, offset in OFFSETS:
        if len(words) != offset:
            fail(f"table {name} would start at word {len(words)}, not at {offset}")
        words += [half_bits(value) for value in tables[name]]
    if len(words) != SCORE_WORDS:
        fail(f"the score fills {len(words)} words, not {SCORE_WORDS}")
    for word, raw in KNOWN_WORDS:
        if words[word] != raw:
            fail(f"word {word} holds 0x{words[word]:04X}; it must hold 0x{raw:04X}")
    negative = sum(1 for bits in words if bits & 0x8000)
    if negative != NEGATIVE_WORDS:
        fail(f"{negative} words are negative; there must be {NEGATIVE_WORDS}")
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
        check_tempo(score["tempo"])
        check_tracks(score["tracks"])
        check_arrangement(score["arrangement"])
        check_drums(score["drums"])
        check_patterns(score["patterns"])
        check_telling_rows(score["patterns"])
        check_statistics(score["patterns"])
        write_cpp(pack(score), source_path, output_path)
    except ScoreError as error:
        print(f"packscore: {source_path}: {error}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"packscore: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
