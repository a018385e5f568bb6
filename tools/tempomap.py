#!/usr/bin/env python3
# Reads the tempo map of data/score.txt, its one home, for the statistics; run by the
# build, it writes the map as the C++ header and as the music shader's constants.
#
# Usage: tempomap.py SCORE.txt HEADER.h PRELUDE.frag

import os
import re
import sys
import textwrap

import packscore
from halfpack import write_if_changed

ScoreError = packscore.ScoreError

# A number as both GLSL and C++ read it once a whole number has its "." added.
LITERAL = re.compile(r"([0-9]+\.?[0-9]*|\.[0-9]+)([eE][-+]?[0-9]+)?")


def read(score):
    """The tempo map of a score that packscore.parse_score read: its rows as written,
    beat, time (s), beats per second and seconds per beat, each row starting a segment
    but the last, which is beat and time alone and marks the end of the song. Checks what
    the music shader's search and its constants count on."""
    rows = [fields for fields, _ in score["tempo"]]
    lines = [number for _, number in score["tempo"]]
    for index, (fields, number) in enumerate(score["tempo"]):
        where = f"line {number}: "
        last = index == len(rows) - 1
        if last and len(fields) != 2:
            packscore.fail(where + "the last tempo row marks the end of the song: beat and time "
                           "alone")
        if not last and len(fields) != 4:
            packscore.fail(where + "a tempo row is beat, time, and beats and seconds per beat")
        for field in fields:
            if not LITERAL.fullmatch(field):
                packscore.fail(where + f'"{field}" is not a plain decimal number')
        if index == 0 and (float(fields[0]) != 0 or float(fields[1]) != 0):
            packscore.fail(where + "the tempo map starts at beat 0 and 0 s")
        if index > 0 and float(fields[1]) <= float(rows[index - 1][1]):
            packscore.fail(where + "the times of the tempo map must rise from row to row")
        if not last and float(fields[2]) <= 0:
            packscore.fail(where + "beats per second must be above 0")
    if len(rows) < 2:
        line = lines[-1] if lines else score["headers"]["tempo"]
        packscore.fail(f"line {line}: the tempo map needs a row for each segment and one for "
                       "the end of the song")
    return [tuple(fields) for fields in rows]


def literal(field):
    """The number as written, with a "." added to a whole number: GLSL's float arrays take
    no ints, and the same text is the same double in C++."""
    mantissa = re.split("[eE]", field)[0]
    return field if "." in mantissa or mantissa != field else field + "."


def columns(rows):
    """The map's four columns as literals; the last row carries on the rates of the row
    before it, which the shader's arrays need and the formula never reads."""
    full = [row if len(row) == 4 else row + rows[index - 1][2:] for index, row in enumerate(rows)]
    return [[literal(row[column]) for row in full] for column in range(4)]


def header_text(rows, source):
    beats, times, rates, periods = columns(rows)
    lines = [f"// Generated at build time from {source} by tempomap.py; do not edit.",
             "// The song's tempo map, as the music shader has it: segment i starts at beat",
             "// tempoMap[i].beat and tempoMap[i].time and runs at its beats per second; the last",
             "// entry marks the end of the song and carries on the rates of the one before.",
             "#pragma once", "",
             "struct TempoEntry {",
             "    double beat;            // beats of the score (one beat is a bar of twelve steps)",
             "    double time;            // seconds",
             "    double beatsPerSecond;  // the shader's BPS",
             "    double secondsPerBeat;  // the shader's SPB",
             "};", "",
             "// Entries of the tempo map, named as the music shader names them.",
             f"constexpr int NTIME = {len(rows)};",
             "constexpr TempoEntry tempoMap[NTIME] = {"]
    widths = [max(len(value) for value in column) + 1 for column in (beats, times, rates)]
    for index, entry in enumerate(zip(beats, times, rates, periods)):
        cells = [f"{value},".ljust(width + 1) for value, width in zip(entry, widths)]
        end = "  // the end of the song" if index == len(rows) - 1 else ""
        lines.append(f"    {{{''.join(cells)}{entry[3]}}},{end}")
    lines += ["};"]
    return "\n".join(lines) + "\n"


def glsl_array(name, values):
    text = f"const float {name}[{len(values)}] = float[{len(values)}](" + ", ".join(values) + ");"
    return textwrap.wrap(text, width=100, subsequent_indent="    ", break_long_words=False,
                         break_on_hyphens=False)


def prelude_text(rows, source):
    beats, times, rates, periods = columns(rows)
    lines = [f"// Generated at build time from {source} by tempomap.py; do not edit.",
             "// Entries of the tempo map.",
             f"const int NTIME = {len(rows)};", "",
             "// Tempo map: segment i starts at pos_t[i] seconds and beat pos_B[i] and runs at "
             "pos_BPS[i]",
             "// beats per second; the last entry only marks the end of the song."]
    for name, values in (("pos_B", beats), ("pos_t", times), ("pos_BPS", rates),
                         ("pos_SPB", periods)):
        lines += glsl_array(name, values)
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) != 4:
        print("usage: tempomap.py SCORE.txt HEADER.h PRELUDE.frag", file=sys.stderr)
        return 2
    source_path = argv[1]
    try:
        rows = read(packscore.parse_score(source_path))
        source = os.path.basename(source_path)
        write_if_changed(header_text(rows, source), argv[2])
        write_if_changed(prelude_text(rows, source), argv[3])
    except ScoreError as error:
        print(f"tempomap: {source_path}: {error}", file=sys.stderr)
        return 1
    except UnicodeDecodeError as error:
        print(f"tempomap: {source_path}: not UTF-8 text: {error}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"tempomap: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
