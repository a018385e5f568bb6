"""Shared by the build-time packers and generators: exact rounding to half floats, the
generated C++ byte array, and the write of a generated file. A packer's data error is a
PackError with a message."""

import os
import struct
from fractions import Fraction


class PackError(Exception):
    pass


def half_value(bits):
    return Fraction(struct.unpack("<e", struct.pack("<H", bits))[0])


def half_bits(value):
    """The bit pattern of the half float nearest to value (a Fraction)."""
    if abs(value) >= 65520:
        raise PackError(f"{float(value)} is too large for a half float")
    bits = struct.unpack("<H", struct.pack("<e", float(value)))[0]
    # float() rounds once on the way; make sure no neighbour of the result is nearer.
    error = abs(half_value(bits) - value)
    for neighbour in (bits - 1, bits + 1):
        if 0 <= neighbour < 0x7C00 or 0x8000 <= neighbour < 0xFC00:
            if abs(half_value(neighbour) - value) < error:
                raise PackError(f"{float(value)} does not round to the nearest half float")
    return bits


def write_if_changed(text, path):
    """Writes text to path; the file is left untouched when it already holds text, so
    that nothing is rebuilt. The text goes to a temporary file beside the output that
    replaces it once complete: a failed write (a full disk) leaves the output as it was
    and no temporary file, and raises OSError naming the output and the reason."""
    try:
        with open(path, encoding="utf-8") as old:
            # No more than the new text: the output may be a device that never ends.
            if old.read(len(text) + 1) == text:
                return
    except (FileNotFoundError, UnicodeDecodeError):
        pass
    temporary = path + ".new"
    try:
        with open(temporary, "w", encoding="utf-8") as new:
            new.write(text)
            new.flush()
            os.fsync(new.fileno())
        os.replace(temporary, path)
    except OSError as error:
        try:
            os.remove(temporary)
        except OSError:
            pass
        raise OSError(f"cannot write {path}: {error.strerror or error}") from error


def write_cpp_bytes(name, data, size, comment, output_path):
    """Writes `extern const unsigned char NAME[SIZE]` with data and zeros after it, as
    write_if_changed writes."""
    data = data + bytes(size - len(data))
    rows = []
    for start in range(0, len(data), 16):
        rows.append("    " + ", ".join(f"0x{byte:02x}" for byte in data[start:start + 16]) + ",")
    text = (comment + f"extern const unsigned char {name}[{size}] = {{\n" + "\n".join(rows) + "\n};\n")
    write_if_changed(text, output_path)
