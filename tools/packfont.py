#!/usr/bin/env python3
# Packs the stroke font and string table of data/font.txt into the font blob, a C++
# array of 1293 little-endian half floats padded to the 26 x 26 RGBA8 texture.
# Checks every rule of the layout first and stops the build on the first broken one.
#
# Usage: packfont.py data/font.txt OUTPUT.cpp

import os
import struct
import sys
from fractions import Fraction

from halfpack import PackError, half_bits, half_value, write_cpp_bytes

# The glyphs, in character-code order, with their numbers of straight and smooth
# strokes. The counts fix the record offsets and with them the whole layout.
GLYPHS = [
    # char  straight smooth
    (" ",   0, 0), ("!",   2, 2), ("+",   0, 0), (",",   1, 2), ("-",   1, 1), (".",   1, 1),
    ("0",   4, 1), ("1",   1, 1), ("2",   6, 1), ("3",   6, 1), ("4",   3, 1), ("5",   6, 1),
    ("6",   6, 1), ("7",   3, 1), ("8",   7, 1), ("9",   4, 1), (":",   2, 2), ("?",   6, 2),
    ("a",   4, 2), ("b",   6, 1), ("c",   5, 1), ("d",   4, 1), ("e",   4, 1), ("f",   3, 1),
    ("g",   6, 1), ("h",   3, 1), ("i",   1, 1), ("j",   3, 1), ("k",   4, 1), ("l",   2, 1),
    ("m",   4, 1), ("n",   3, 1), ("o",   4, 1), ("p",   4, 1), ("q",   4, 1), ("r",   5, 1),
    ("s",   7, 1), ("t",   2, 1), ("u",   3, 1), ("v",   3, 2), ("w",   4, 1), ("x",   2, 0),
    ("y",   4, 1), ("z",   7, 1),
]

# The strings: a fixed text, or the length and the kind of text that the slot takes.
LOWERCASE = "abcdefghijklmnopqrstuvwxyz"
CREDIT_CHARACTERS = LOWERCASE + "0123456789 "
STRINGS = [
    # number  fixed text                              length  allowed characters
    (0,       "0123456789+-e.,:",                     16,     None),
    (1,       "abcdefghijklmnopqrstuvwxyz!?",         28,     None),
    (2,       "velomir",                              7,      None),
    (3,       "present",                              7,      None),
    (4,       None,                                   27,     CREDIT_CHARACTERS),
    (5,       None,                                   47,     CREDIT_CHARACTERS),
    (6,       None,                                   39,     CREDIT_CHARACTERS),
    (7,       None,                                   43,     CREDIT_CHARACTERS),
    (8,       None,                                   46,     CREDIT_CHARACTERS),
    (9,       None,                                   6,      LOWERCASE),
]

# The layout, in 16-bit values from the start of the blob.
GLYPH_INDEX_AT = 2
GLYPH_RECORDS_AT = GLYPH_INDEX_AT + 2 * len(GLYPHS)   # 90
STRING_TABLE_AT = 1006
STRING_CHARACTERS_AT = STRING_TABLE_AT + 1 + 2 * len(STRINGS)   # 1027
VALUE_COUNT = 1293
TEXTURE_BYTES = 26 * 26 * 4

GRID = Fraction(1, 20)          # every coordinate is a multiple of 0.05
SQUARE = Fraction(3, 4)         # and lies in [-0.75, 0.75]


FontError = PackError


def fail(message):
    raise FontError(message)


def parse_font(path):
    """Returns ({char: (straight, smooth, line)}, {number: (text, line)}); strokes as
    tuples of four Fractions."""
    glyphs, strings = {}, {}
    current = None
    with open(path, encoding="utf-8") as source:
        lines = source.read().split("\n")
    for number, text in enumerate(lines, 1):
        where = f"line {number}: "
        if text.strip() == "" or text.lstrip().startswith("#"):
            continue
        if text != text.rstrip():
            fail(where + "trailing blanks")
        keyword, _, rest = text.partition(" ")
        if keyword == "glyph":
            name = rest.strip()
            char = " " if name == "space" else name
            if len(char) != 1:
                fail(where + f'"{name}" is not one character (write "glyph space" for the blank)')
            if char in glyphs:
                fail(where + f'glyph "{char}" appears a second time')
            current = char
            glyphs[char] = ([], [], number)
        elif keyword in ("line", "smooth"):
            if current is None:
                fail(where + "a stroke before the first glyph")
            fields = rest.split()
            if len(fields) != 4:
                fail(where + "a stroke needs four coordinates x1 y1 x2 y2")
            stroke = tuple(parse_coordinate(field, where) for field in fields)
            if stroke[:2] == stroke[2:]:
                fail(where + "the stroke starts and ends at the same point")
            glyphs[current][0 if keyword == "line" else 1].append(stroke)
        elif keyword == "string":
            slot, _, string = rest.partition(" ")
            if not slot.isdigit():
                fail(where + "a string needs its number and its text")
            if int(slot) in strings:
                fail(where + f"string {slot} appears a second time")
            strings[int(slot)] = (string, number)
            current = None
        else:
            fail(where + f'unknown keyword "{keyword}"')
    return glyphs, strings


def parse_coordinate(field, where):
    try:
        value = Fraction(field)
    except ValueError:
        fail(where + f'"{field}" is not a number')
    if (value / GRID).denominator != 1:
        fail(where + f"{field} is not a multiple of 0.05")
    if abs(value) > SQUARE:
        fail(where + f"{field} lies outside the square from -0.75 to 0.75")
    return value






def integral(value):
    """Counts, offsets and character codes: half floats of integral value, exact up to 2048."""
    if not 0 <= value <= 2048:
        fail(f"{value} does not fit a half float exactly")
    return Fraction(value)


def check_glyphs(glyphs):
    expected = {char: (straight, smooth) for char, straight, smooth in GLYPHS}
    for char, (straight, smooth, number) in glyphs.items():
        if char not in expected:
            fail(f'line {number}: glyph "{char}" is not one of the font\'s 44 characters')
        want = expected[char]
        if (len(straight), len(smooth)) != want:
            fail(f'line {number}: glyph "{char}" has {len(straight)} straight and {len(smooth)} '
                 f"smooth strokes; it must have {want[0]} and {want[1]}")
    missing = [char for char in expected if char not in glyphs]
    if missing:
        fail("glyphs missing: " + " ".join(f'"{char}"' for char in missing))


def check_strings(strings, glyphs):
    for slot, fixed, length, allowed in STRINGS:
        if slot not in strings:
            fail(f"string {slot} is missing")
        text, number = strings[slot]
        where = f"line {number}: string {slot} "
        if fixed is not None and text != fixed:
            fail(where + f'must read "{fixed}"')
        if len(text) != length:
            fail(where + f"has {len(text)} characters; it must have {length}")
        if allowed is not None:
            wrong = sorted(set(text) - set(allowed))
            if wrong:
                fail(where + "may not contain " + " ".join(f'"{char}"' for char in wrong))
        without_glyph = sorted(set(text) - set(glyphs))
        if without_glyph:
            fail(where + "uses characters without a glyph: " + " ".join(without_glyph))
    extra = sorted(set(strings) - {slot for slot, _, _, _ in STRINGS})
    if extra:
        fail(f"there is no string slot {extra[0]}; the strings are numbered 0 to {len(STRINGS) - 1}")


def pack(glyphs, strings):
    """The blob as a list of Fractions, one per 16-bit value."""
    codes = sorted(glyphs, key=ord)
    records = []
    offsets = []
    offset = GLYPH_RECORDS_AT
    for char in codes:
        straight, smooth, _ = glyphs[char]
        record = [integral(len(straight))]
        for stroke in straight:
            record += stroke
        record.append(integral(len(smooth)))
        for stroke in smooth:
            record += stroke
        offsets.append(offset)
        offset += len(record)
        records += record
    if offset != STRING_TABLE_AT:
        fail(f"the glyph records end at value {offset}, not at the string table's {STRING_TABLE_AT}")

    values = [integral(STRING_TABLE_AT), integral(len(codes))]
    for char, record_at in zip(codes, offsets):
        values += [integral(ord(char)), integral(record_at)]
    values += records

    values.append(integral(len(STRINGS)))
    at = STRING_CHARACTERS_AT
    for slot in range(len(STRINGS)):
        text = strings[slot][0]
        values += [integral(at), integral(len(text))]
        at += len(text)
    for slot in range(len(STRINGS)):
        values += [integral(ord(char)) for char in strings[slot][0]]
    if len(values) != VALUE_COUNT:
        fail(f"the blob holds {len(values)} values, not {VALUE_COUNT}")
    return values


def write_cpp(values, source_path, output_path):
    data = b"".join(struct.pack("<H", half_bits(value)) for value in values)
    comment = (f"// Generated at build time from {os.path.basename(source_path)} by packfont.py; do not edit.\n"
               f"// {VALUE_COUNT} little-endian half floats, then zeros up to {TEXTURE_BYTES} bytes.\n")
    write_cpp_bytes("fontData", data, TEXTURE_BYTES, comment, output_path)


def main(argv):
    if len(argv) != 3:
        print("usage: packfont.py FONT.txt OUTPUT.cpp", file=sys.stderr)
        return 2
    source_path, output_path = argv[1], argv[2]
    try:
        glyphs, strings = parse_font(source_path)
        check_glyphs(glyphs)
        check_strings(strings, glyphs)
        values = pack(glyphs, strings)
        write_cpp(values, source_path, output_path)
    except FontError as error:
        print(f"packfont: {source_path}: {error}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"packfont: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
