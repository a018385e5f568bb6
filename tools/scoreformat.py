#!/usr/bin/env python3
# Reads data/scoreformat.txt, the layout of the score image and the instruments of the
# music shader, for the statistics; run by the build, it writes the C++ header (which the
# score packer, music/scorepack.cpp, is built with) and the GLSL prelude of the music
# shader that come from it.
#
# Usage: scoreformat.py FORMAT.txt HEADER.h PRELUDE.frag

import os
import re
import sys

from halfpack import write_if_changed

DEFAULT_PATH = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                            "data", "scoreformat.txt")

# The numbers that the music shader's frame and the packer use by name.
REQUIRED_NUMBERS = ("NTRK", "NMOD", "NPTN", "NNOT", "NDRM", "NSLOT", "DRUM_TRACK")
SECTIONS = ("numbers", "tables", "synths", "drums")
KINDS = ("int", "float", "none")   # how the shader reads a table; none: not at all
LARGEST_INTEGER = 2048             # whole numbers above it are not exact as half floats
NOTE_NAMES = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


class FormatError(Exception):
    pass


class Table:
    def __init__(self, reader, entries, kind, first, note):
        self.reader = reader      # the name of the shader's reader
        self.entries = entries
        self.kind = kind          # "int", "float" or "none"
        self.first = first        # the first word, from the start of the image
        self.note = note          # the row's comment


class Synth:
    def __init__(self, number, highest, delay, lowest, limit, note):
        self.number = number      # the instrument number, trk_syn
        self.highest = highest    # the highest frequency it makes, times the note's
        self.delay = delay        # seconds: the longest delay of a copy of the note
        self.lowest = lowest      # the lowest frequency it makes, times the note's
        self.limit = limit        # the highest pitch it plays (C1 = 0), or None
        self.note = note          # the row's comment


class ScoreFormat:
    def __init__(self):
        self.numbers = {}         # name: (value, comment), in the file's order
        self.tables = []
        self.synths = []
        self.drums = []           # (drum number, comment)
        self.words = 0            # words that the tables fill
        self.width = 0            # texels per side of the image
        self.lines = {}           # ("synth" or "drum", number) and "numbers": its line

    def number(self, name):
        return self.numbers[name][0]

    def table(self, reader):
        return next(table for table in self.tables if table.reader == reader)


def pitch_of(name):
    """The pitch of a note name with its octave (C1 is 0), or None."""
    match = re.fullmatch(r"([A-G])([#b]*)(-?[0-9]+)", name)
    if not match:
        return None
    letter, accidentals, octave = match.groups()
    return NOTE_NAMES[letter] + accidentals.count("#") - accidentals.count("b") + \
        12 * (int(octave) - 1)


def parse_value(field, fail):
    """A number written plainly or as a sum of products, such as 0.02+0.08*3; evaluated as
    Python evaluates the same expression."""
    total = None
    for term in field.split("+"):
        product = None
        for factor in term.split("*"):
            try:
                value = float(factor)
            except ValueError:
                fail(f'"{field}" is not a number or a sum of products')
            product = value if product is None else product * value
        total = product if total is None else total + product
    return total


def parse_count(field, fail):
    if not re.fullmatch(r"[0-9]+", field):
        fail(f'"{field}" is not a whole number')
    return int(field)


def read(path=DEFAULT_PATH):
    fmt = ScoreFormat()
    seen = set()
    section = None
    try:
        with open(path, encoding="utf-8") as source:
            lines = source.read().split("\n")
    except (OSError, UnicodeDecodeError) as error:
        raise FormatError(f"{path}: {error}")
    for number, text in enumerate(lines, 1):
        def fail(message):
            raise FormatError(f"{path}: line {number}: {message}")
        words = text.split()
        comment = next((i for i, word in enumerate(words) if word.startswith("#")), len(words))
        fields, note = words[:comment], " ".join(words[comment:])[1:].strip()
        if not fields:
            continue
        if not text[0].isspace():
            section = fields[0]
            if section not in SECTIONS or len(fields) > 1:
                fail(f'"{" ".join(fields)}" is no section; they are ' + ", ".join(SECTIONS))
            if section in seen:
                fail(f'the section "{section}" appears a second time')
            seen.add(section)
            fmt.lines[section] = number
            continue
        if section is None:
            fail("an indented row before the first section")
        if section == "numbers":
            if len(fields) != 2 or not re.fullmatch(r"[A-Z][A-Z0-9_]*", fields[0]):
                fail("a number row is a name in capitals and a whole number")
            if fields[0] in fmt.numbers:
                fail(f"{fields[0]} appears a second time")
            fmt.numbers[fields[0]] = (parse_count(fields[1], fail), note)
        elif section == "tables":
            if len(fields) != 3 or not re.fullmatch(r"[a-z][a-z0-9_]*", fields[0]):
                fail("a table row is the reader's name, its entries and how it is read")
            reader, entries, kind = fields
            match = re.fullmatch(r"([A-Z][A-Z0-9_]*)(?:\+([0-9]+))?", entries)
            if match and match.group(1) in fmt.numbers:
                count = fmt.number(match.group(1)) + int(match.group(2) or 0)
            elif match:
                fail(f"{match.group(1)} is not in the section numbers above")
            else:
                count = parse_count(entries, fail)
            if kind not in KINDS:
                fail(f'"{kind}" is none of ' + ", ".join(KINDS))
            if any(table.reader == reader for table in fmt.tables):
                fail(f"the table {reader} appears a second time")
            fmt.tables.append(Table(reader, count, kind, fmt.words, note))
            fmt.words += count
        elif section == "synths":
            if len(fields) != 5:
                fail("a synth row is the number, highest, delay, lowest and limit")
            instrument = parse_count(fields[0], fail)
            highest, delay, lowest = (parse_value(field, fail) for field in fields[1:4])
            limit = None
            if fields[4] != "-":
                limit = pitch_of(fields[4])
                if limit is None:
                    fail(f'"{fields[4]}" is no note name with its octave, nor "-"')
            if highest <= 0 or lowest <= 0 or delay < 0:
                fail("highest and lowest must be above 0, and the delay not below 0")
            if ("synth", instrument) in fmt.lines:
                fail(f"synth {instrument} appears a second time")
            fmt.lines["synth", instrument] = number
            fmt.synths.append(Synth(instrument, highest, delay, lowest, limit, note))
        else:
            if len(fields) != 1:
                fail("a drum row is the drum number alone")
            drum = parse_count(fields[0], fail)
            if ("drum", drum) in fmt.lines:
                fail(f"drum {drum} appears a second time")
            fmt.lines["drum", drum] = number
            fmt.drums.append((drum, note))

    last = len(lines)
    for section in SECTIONS:
        if section not in seen:
            raise FormatError(f'{path}: line {last}: the file ends without the section '
                              f'"{section}"')
    for name in REQUIRED_NUMBERS:
        if name not in fmt.numbers:
            raise FormatError(f"{path}: line {fmt.lines['numbers']}: the number {name} is "
                              f"missing here; the music shader and the packer use it")
    # Numbers that the shader's frame reads otherwise, or that a half float does not hold.
    drum_track, top_drum = fmt.number("DRUM_TRACK"), fmt.number("NDRM") - 1
    for synth in fmt.synths:
        where = f"{path}: line {fmt.lines['synth', synth.number]}: "
        if synth.number == drum_track:
            raise FormatError(where + f"{drum_track} marks a drum track (DRUM_TRACK) and has "
                              "no synth recipe")
        if synth.number > LARGEST_INTEGER:
            raise FormatError(where + f"synth numbers go up to {LARGEST_INTEGER}")
    for drum, _ in fmt.drums:
        where = f"{path}: line {fmt.lines['drum', drum]}: "
        if drum == 0:
            raise FormatError(where + "drum 0 is the sidechain duck and has no recipe")
        if drum > top_drum:
            raise FormatError(where + f"drum numbers go up to {top_drum} (NDRM - 1)")
    fmt.width = 1
    while 2 * fmt.width * fmt.width < fmt.words:
        fmt.width += 1
    return fmt


def camel(reader):
    return "".join(part.capitalize() for part in reader.split("_"))


def comment(note):
    return f"  // {note}" if note else ""


def header_text(fmt, source):
    lines = [f"// Generated at build time from {source} by scoreformat.py; do not edit.",
             "// The layout of the score image and the instruments of the music shader.",
             "#pragma once", "",
             "// The numbers of the layout, named as the music shader names them."]
    lines += [f"constexpr int {name} = {value};{comment(note)}"
              for name, (value, note) in fmt.numbers.items()]
    lines += ["",
              "// The tables fill the words from 0 on; the image is the smallest square of",
              "// RGBA8 texels, two words each, that holds them, zero-padded.",
              f"constexpr int ScoreWords = {fmt.words};",
              f"constexpr int ScoreTextureWidth = {fmt.width};  // texels per side", "",
              "// The tables in storage order.",
              "enum ScoreTable {"]
    lines += [f"    Table{camel(table.reader)}," for table in fmt.tables]
    lines += ["    ScoreTableCount", "};",
              "struct ScoreTableLayout {",
              "    const char *reader;  // the music shader's reader of the table",
              "    int firstWord;       // words from the start of the image",
              "    int entries;",
              "    bool integral;  // the reader truncates the value to an int",
              "};",
              "constexpr ScoreTableLayout scoreTables[ScoreTableCount] = {"]
    lines += [f'    {{"{table.reader}", {table.first}, {table.entries}, '
              f'{"true" if table.kind == "int" else "false"}}},{comment(table.note)}'
              for table in fmt.tables]
    lines += ["};", "",
              "// The instruments with a recipe, in the order of the music shader's lists: the",
              "// synth instruments (synthNote<number>), then the drum sounds (drumNote<number>).",
              "constexpr int synthInstruments[] = {" +
              ", ".join(str(synth.number) for synth in fmt.synths) + "};",
              "constexpr int drumSounds[] = {" + ", ".join(str(drum) for drum, _ in fmt.drums) +
              "};",
              f"constexpr int SynthInstrumentCount = {len(fmt.synths)};",
              f"constexpr int DrumSoundCount = {len(fmt.drums)};", "",
              "// What each synth instrument makes of a note, read from its recipe, in the order of",
              "// synthInstruments: the packer keeps every note's sound below half the sample rate.",
              "struct SynthRange {",
              "    int instrument;",
              "    double highest;  // the highest frequency it makes, times the note's",
              "    double delay;    // seconds: the longest delay of a copy of the note",
              "    bool limited;    // it plays notes up to limit, not as high as highest allows",
              "    int limit;       // the highest pitch it plays (C1 = 0)",
              "};",
              "constexpr SynthRange synthRanges[SynthInstrumentCount] = {"]
    lines += [f"    {{{synth.number}, {synth.highest!r}, {synth.delay!r}, "
              f"{'false' if synth.limit is None else 'true'}, "
              f"{0 if synth.limit is None else synth.limit}}},{comment(synth.note)}"
              for synth in fmt.synths]
    lines += ["};"]
    return "\n".join(lines) + "\n"


def prelude_text(fmt, source):
    recipes = [("Synth", f"synthNote{synth.number}") for synth in fmt.synths] + \
        [("Drum", f"drumNote{drum}") for drum, _ in fmt.drums]
    lines = [f"// Generated at build time from {source} by scoreformat.py; do not edit.",
             "// The numbers of the score's layout, a reader per table, and the recipe lists.",
             ""]
    lines += [f"const int {name} = {value};{comment(note)}"
              for name, (value, note) in fmt.numbers.items()]
    lines += ["", "// Each reader at its table's first word; the int ones truncate."]
    for table in fmt.tables:
        if table.kind == "none":
            continue
        word = "i" if table.first == 0 else f"i + {table.first}"
        read = f"int(rfloat({word}))" if table.kind == "int" else f"rfloat({word})"
        lines.append(f"{table.kind} {table.reader}(int i) {{ return {read}; }}")
    lines += ["",
              f"// The recipe lists: {len(fmt.synths)} synth recipes, then {len(fmt.drums)} "
              "drum recipes.",
              f"const int NRECIPE = {len(recipes)};", "",
              "// The list of a synth instrument or drum number, in the order of the loops in",
              "// playRecipes; -1 for a number without a recipe, whose notes add nothing.",
              "int synthRecipe(int syn)", "{"]
    lines += [f"    if(syn == {synth.number}) return {r};" for r, synth in enumerate(fmt.synths)]
    lines += ["    return -1;", "}", "", "int drumRecipe(int drum)", "{"]
    lines += [f"    if(drum == {drum}) return {len(fmt.synths) + r};"
              for r, (drum, _) in enumerate(fmt.drums)]
    lines += ["    return -1;", "}", "",
              "// Defined by the music shader further on.",
              "int listFirst(int r);", "int listNext(int r, int k);",
              "void beginSynthNote(int k);", "void endSynthNote(int k);",
              "void beginDrumNote(int k);", "void endDrumNote(int k);"]
    lines += [f"void {function}();" for _, function in recipes]
    lines += ["", "// Each recipe for its own notes, in the order of the lists.",
              "void playRecipes()", "{"]
    lines += [f"    for(int k = listFirst({r}); k >= 0; k = listNext({r}, k)) {{ begin{kind}Note(k); "
              f"{function}(); end{kind}Note(k); }}" for r, (kind, function) in enumerate(recipes)]
    lines += ["}"]
    return "\n".join(lines) + "\n"


def main(argv):
    if len(argv) != 4:
        print("usage: scoreformat.py FORMAT.txt HEADER.h PRELUDE.frag", file=sys.stderr)
        return 2
    try:
        fmt = read(argv[1])
        source = os.path.basename(argv[1])
        write_if_changed(header_text(fmt, source), argv[2])
        write_if_changed(prelude_text(fmt, source), argv[3])
    except (FormatError, OSError) as error:
        print(f"scoreformat: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
