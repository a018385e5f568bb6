#!/usr/bin/env python3
# Measures a rendered soundtrack: level per section of the arrangement, samples at or near
# full scale (where overshoot folds back), the silence after the song, how many synth notes
# of the score lie in F minor and its closely related keys, and, every ten seconds, the
# lowest note and partial the score sounds and the share of the sound's energy from 20 to
# 130 Hz.
# Usage: musicstats.py [--start SECONDS] [--packer PACKSCORE] SONG.wav [data/score.txt]
#   --start   the song time of the file's first frame, for a span rendered with --from
#   --packer  the build's score packer, which reads the score for the statistics (default
#             build/linux/hosttools/packscore)

import math
import os
import subprocess
import sys
import wave
from array import array
from operator import mul

import scoreformat

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_PACKER = os.path.join(TOP, "build", "linux", "hosttools", "packscore")
try:
    FORMAT = scoreformat.read()
except scoreformat.FormatError as error:
    sys.exit(f"musicstats: {error}")
RATE = 44100                      # sample frames per second
SONG_END = 189.3748               # seconds: the music shader returns exact zeros after this
DRUM_INSTRUMENT = FORMAT.number("DRUM_TRACK")
FULL_SCALE = 32768.0              # 0 dBFS
# A mix above +1 or below -1 keeps only the low byte of its 16-bit code, so it lands in
# the 256 codes at either end of the range: a healthy mix that stays inside +-0.992 never
# reaches them, and a count there is overshoot.
NEAR_TOP, NEAR_BOTTOM = 32767 - 255, -32768 + 255

# The sections of the arrangement in song beats, as the header of data/score.txt names
# them; "tail" is the release of the last notes after the last module ends.
SECTIONS = [
    ("intro", 0, 16), ("A", 16, 32), ("B", 32, 48), ("C", 48, 64), ("D", 64, 80),
    ("E", 80, 88), ("outro", 88, 97), ("tail", 97, None),
]

# F natural minor as pitch classes, C being 0: F G Ab Bb C Db Eb.
NAMES = ["C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"]
F_MINOR = {5, 7, 8, 10, 0, 1, 3}
# F minor and the keys one accidental away: Ab major (the relative), C minor and Eb major,
# Bb minor and Db major. A minor key also counts its raised seventh (the leading tone of
# its dominant chord). Relative keys share their notes, so three sets cover all six.
RELATED_KEYS = [
    ("F minor / Ab major",  F_MINOR | {4}),             # + E
    ("Bb minor / Db major", {10, 0, 1, 3, 5, 6, 8, 9}),  # + A
    ("C minor / Eb major",  {0, 2, 3, 5, 7, 8, 10, 11}),  # + B
]

# The lowest partial of each instrument as a multiple of the note's frequency, read from
# its recipe (data/scoreformat.txt); most sound their note as the lowest partial.
LOWEST_PARTIAL = {synth.number: synth.lowest for synth in FORMAT.synths}
WINDOW = 10.0                     # seconds per row of the low-register table
LOW_BAND = 130.0                  # Hz: the top of the bass register measured in the sound


class StatsError(Exception):
    pass


def read_score(score_path, packer):
    """The score as the build's packer reads it (packscore --dump): the tempo map's rows as
    written, and the tracks, the modules and the notes of each pattern, each with the line
    it came from."""
    try:
        result = subprocess.run([packer, "--dump", score_path], capture_output=True,
                                text=True, check=False)
    except OSError as error:
        raise StatsError(f"cannot run the score packer {packer}: {error.strerror}; build the "
                         f"tree first (ninja -C build/linux) or give --packer")
    if result.returncode != 0:
        message = result.stderr.strip()
        raise StatsError(message.removeprefix("packscore: ") or f"{packer} failed")
    score = {"tempo": [], "tracks": {}, "arrangement": [], "patterns": {}}
    for row in result.stdout.splitlines():
        kind, *fields = row.split()
        if kind == "tempo":
            score["tempo"].append(tuple(fields))
        elif kind == "track":
            instrument, line = int(fields[1]), int(fields[6])
            score["tracks"][int(fields[0])] = ((instrument, *map(float, fields[2:6])), line)
        elif kind == "module":
            *module, line = map(int, fields)
            score["arrangement"].append((tuple(module), line))
        elif kind == "note":
            start, end, velocity, slide = (float(fields[i]) for i in (1, 2, 4, 5))
            score["patterns"].setdefault(int(fields[0]), []).append(
                (start, end, int(fields[3]), velocity, slide, int(fields[6])))
    return score


def read_tempo(score):
    """The tempo map as (beat, time, beats per second) rows; the last row starts no segment."""
    return [(float(row[0]), float(row[1]), float(row[2]) if len(row) > 2 else None)
            for row in score["tempo"]]


def beat_to_seconds(tempo, beat):
    """The first time at which the music shader's beat position reaches beat. The shader
    maps seconds to beats segment by segment, and the rounded rates leave small steps at
    the joins, so each segment is tried in turn up to its own end."""
    segments = tempo[:-1]
    for index, (start_beat, start_time, bps) in enumerate(segments):
        last = index == len(segments) - 1
        end_time = math.inf if last else segments[index + 1][1]
        if last or beat <= start_beat + (end_time - start_time) * bps:
            return start_time + max(0.0, beat - start_beat) / bps
    raise AssertionError("the last segment runs on for ever")


def read_wav(path):
    try:
        with wave.open(path, "rb") as song:
            if (song.getnchannels(), song.getsampwidth(), song.getframerate()) != (2, 2, RATE):
                raise StatsError(f"{path}: expected 16-bit stereo at {RATE} Hz, found "
                                 f"{8 * song.getsampwidth()}-bit, {song.getnchannels()} "
                                 f"channel(s) at {song.getframerate()} Hz")
            data = song.readframes(song.getnframes())
    except (wave.Error, EOFError) as error:
        raise StatsError(f"{path}: not a readable WAV file ({error})")
    samples = array("h")
    samples.frombytes(data)
    if sys.byteorder == "big":
        samples.byteswap()
    return samples


def dbfs(value):
    return 20 * math.log10(value / FULL_SCALE) if value > 0 else -math.inf


def channel_levels(channel):
    """Peak and RMS in dBFS, the count at full scale and the count in the top codes."""
    if not channel:
        return None
    peak = max(max(channel), -min(channel))
    rms = math.sqrt(sum(map(mul, channel, channel)) / len(channel))
    full = channel.count(32767) + channel.count(-32768)
    near = sum(1 for x in channel if x >= NEAR_TOP or x <= NEAR_BOTTOM)
    return dbfs(peak), dbfs(rms), full, near


class Note:
    """A synth note as the arrangement plays it."""
    def __init__(self, track, instrument, on, off, pitch, sound_on, sound_off):
        self.track, self.instrument = track, instrument
        self.on, self.off = on, off                    # song beats, as written
        self.pitch = pitch                             # semitones above C1, transposed
        self.sound_on, self.sound_off = sound_on, sound_off   # seconds, pre-roll to release


def synth_notes(score, tempo):
    """Every synth note of the arrangement, in the order of the score."""
    tracks, patterns = score["tracks"], score["patterns"]
    notes = []
    for (track, start, _end, pattern, transposition), _ in score["arrangement"]:
        (instrument, _gain, release, preroll, _glide), _ = tracks[track]
        if instrument == DRUM_INSTRUMENT:
            continue
        for note in patterns[pattern]:
            on, off = start + float(note[0]), start + float(note[1])
            notes.append(Note(track, instrument, on, off, note[2] + transposition,
                              beat_to_seconds(tempo, on - float(preroll)),
                              beat_to_seconds(tempo, off + float(release))))
    return notes


def in_range(value, low, high):
    return low <= value and (high is None or value < high)


def format_level(value):
    return f"{value:7.1f}" if value != -math.inf else "   -inf"


def frequency(pitch):
    return 32.7 * 2 ** (pitch / 12)


def note_name(pitch):
    """C1 is pitch 0; a fractional pitch is named after its nearest note."""
    nearest = round(pitch)
    return f"{NAMES[nearest % 12]}{nearest // 12 + 1}"


def in_related_keys(notes):
    """How many notes fit the related key that fits most of their bar (a beat of the score)."""
    bars = {}
    for note in notes:
        bars.setdefault(math.floor(note.on), []).append(note.pitch % 12)
    return sum(max(sum(1 for p in classes if p in scale) for _, scale in RELATED_KEYS)
               for classes in bars.values())


def biquad(kind, corner, q):
    """Coefficients (b0, b1, b2, a1, a2) of a second-order low- or high-pass, a0 being 1."""
    w = 2 * math.pi * corner / RATE
    alpha, cos = math.sin(w) / (2 * q), math.cos(w)
    gain = (1 - cos) / 2 if kind == "low" else (1 + cos) / 2
    middle = 1 - cos if kind == "low" else -(1 + cos)
    return tuple(c / (1 + alpha) for c in (gain, middle, gain, -2 * cos, 1 - alpha))


def low_band_energy(samples, frames, first_time):
    """Per window of WINDOW seconds: the energy of the mono sum above 20 Hz, and of the band
    from 20 Hz to LOW_BAND. The drums' noise is not centred on 0, so a boom also moves the
    signal's mean: a second-order high-pass at 20 Hz leaves that inaudible part out, and a
    fourth-order Butterworth low-pass (two biquads) then keeps the bass register."""
    (h0, h1, h2, g1, g2) = biquad("high", 20.0, 0.7071068)
    (b0, b1, b2, a1, a2) = biquad("low", LOW_BAND, 0.5411961)
    (c0, c1, c2, d1, d2) = biquad("low", LOW_BAND, 1.3065630)
    x1 = x2 = u1 = u2 = y1 = y2 = z1 = z2 = 0.0
    totals, lows = {}, {}
    left, right = samples[0:2 * frames:2], samples[1:2 * frames:2]
    per_window = round(WINDOW * RATE)
    offset = round(first_time * RATE)
    start = 0
    while start < frames:
        # The file's frames up to the next boundary of the song's ten-second grid.
        window = (offset + start) // per_window
        end = min(frames, (window + 1) * per_window - offset)
        total = low = 0.0
        for l, r in zip(left[start:end], right[start:end]):
            x = 0.5 * (l + r)
            u = h0 * x + h1 * x1 + h2 * x2 - g1 * u1 - g2 * u2
            y = b0 * u + b1 * u1 + b2 * u2 - a1 * y1 - a2 * y2
            z = c0 * y + c1 * y1 + c2 * y2 - d1 * z1 - d2 * z2
            x2, x1, u2, u1, y2, y1, z2, z1 = x1, x, u1, u, y1, y, z1, z
            total += u * u
            low += z * z
        totals[window], lows[window] = total, low
        start = end
    return {w: (totals[w], lows[w]) for w in totals}


def report(wav_path, score_path, first_time=0.0, packer=DEFAULT_PACKER):
    score = read_score(score_path, packer)
    tempo = read_tempo(score)
    samples = read_wav(wav_path)
    frames = len(samples) // 2
    length = frames / RATE
    # Frame k of the file is the song at first_time + k/44100 s (and a few milliseconds,
    # half a render block's row); sections are long enough for that lead not to matter.
    def frame_at(seconds):
        return min(frames, max(0, math.ceil((seconds - first_time) * RATE)))
    end_frame = frame_at(SONG_END + 1 / RATE)    # the last frame of the song, + 1
    notes = synth_notes(score, tempo)

    rows = []
    for name, first, last in SECTIONS:
        start = beat_to_seconds(tempo, first)
        end = beat_to_seconds(tempo, last) if last is not None else SONG_END
        span = f"{first}-{last if last is not None else ''}"
        rows.append((name, span, start, end, [n for n in notes if in_range(n.on, first, last)]))
    rows.append(("song", "", 0.0, SONG_END, notes))

    print(f"{wav_path}: {frames} sample frames, {length:.3f} s from {first_time:.3f} s; "
          f"levels in dBFS (20 log10 of |sample|/32768)")
    header = (f"{'section':<8}{'beats':>7}{'seconds':>17}{'peak L':>9}{'peak R':>8}"
              f"{'RMS L':>8}{'RMS R':>8}{'full scale':>12}{'near full':>11}{'in F minor':>16}"
              f"{'related':>9}")
    print(header)
    print("-" * len(header))
    for name, span, start, end, section_notes in rows:
        # The frames whose time lies in [start, end).
        first_frame = frame_at(start)
        last_frame = min(frame_at(end), end_frame)
        window = samples[2 * first_frame:2 * last_frame]
        levels = [channel_levels(window[0::2]), channel_levels(window[1::2])]
        covered = first_frame < last_frame
        # A span rendered with --from may hold a section only in part: show what is measured.
        if covered:
            start = max(start, first_time + first_frame / RATE)
            end = min(end, first_time + last_frame / RATE)
        seconds = f"{start:7.2f}-{end:7.2f}"
        line = f"{name:<8}{span:>7}{seconds:>17}"
        if not covered or levels[0] is None:
            line += f"{'(not in the file)':>38}{'':>23}"
        else:
            count = len(window)
            full = levels[0][2] + levels[1][2]
            near = levels[0][3] + levels[1][3]
            line += (f"{format_level(levels[0][0]):>9}{format_level(levels[1][0]):>8}"
                     f"{format_level(levels[0][1]):>8}{format_level(levels[1][1]):>8}")
            if name == "song":
                line += f"{100 * full / count:>11.4f}%{100 * near / count:>10.4f}%"
            else:
                line += f"{full:>12}{near:>11}"
        if section_notes:
            keyed = sum(1 for n in section_notes if n.pitch % 12 in F_MINOR)
            related = in_related_keys(section_notes)
            line += (f"{keyed:>7}/{len(section_notes):<4}{100 * keyed / len(section_notes):5.1f}%"
                     f"{100 * related / len(section_notes):8.1f}%")
        print(line)

    print()
    count = 2 * max(0, end_frame)
    print(f"full scale: samples at +32767 or -32768; near full: the 256 codes at either end, "
          f"where overshoot folds back (song row: share of its {count} samples)")
    outside, unrelated = {}, {}
    for note in notes:
        if note.pitch % 12 not in F_MINOR:
            outside[NAMES[note.pitch % 12]] = outside.get(NAMES[note.pitch % 12], 0) + 1
    listed = ", ".join(f"{name} {n}" for name, n in sorted(outside.items(), key=lambda i: -i[1]))
    print(f"in F minor: synth notes of the arrangement (after transposition, by start) whose "
          f"pitch class is F G Ab Bb C Db Eb; outside: {listed or 'none'}")
    print(f"related: synth notes that fit, bar by bar, the closely related key that fits most "
          f"of their bar: " + "; ".join(name for name, _ in RELATED_KEYS) +
          " (minor keys with their leading tone)")
    print()
    print_low_register(notes, samples, frames, first_time)
    print()
    print(silence_verdict(samples, frames, length, first_time))


def print_low_register(notes, samples, frames, first_time):
    energy = low_band_energy(samples, frames, first_time)
    header = (f"{'seconds':>11}{'lowest note':>14}{'track':>7}{'lowest partial':>22}{'track':>7}"
              f"{'20-' + str(round(LOW_BAND)) + ' Hz':>14}")
    print(header)
    print("-" * len(header))
    for index in range(math.ceil(SONG_END / WINDOW)):
        start, end = index * WINDOW, min((index + 1) * WINDOW, SONG_END)
        sounding = [n for n in notes if n.sound_on < end and n.sound_off > start]
        line = f"{start:5.0f}-{end:5.0f}"
        if sounding:
            lowest = min(sounding, key=lambda n: n.pitch)
            deepest = min(sounding, key=lambda n: n.pitch + 12 * math.log2(
                LOWEST_PARTIAL.get(n.instrument, 1.0)))
            partial = deepest.pitch + 12 * math.log2(LOWEST_PARTIAL.get(deepest.instrument, 1.0))
            line += (f"{note_name(lowest.pitch):>7}{frequency(lowest.pitch):6.0f} Hz"
                     f"{lowest.track:>7}{note_name(partial):>13}{frequency(partial):6.0f} Hz"
                     f"{deepest.track:>7}")
        else:
            line += f"{'(no synth note)':>14}{'':>36}"
        total, low = energy.get(index, (0.0, 0.0))
        # A window the file covers only in part is measured over that part.
        line += f"{10 * math.log10(low / total):11.1f} dB" if total > 0 and low > 0 else \
            f"{'-':>14}"
        print(line)
    below = ", ".join(str(number) for number, lowest in LOWEST_PARTIAL.items() if lowest < 1)
    print(f"lowest note: the lowest synth note sounding in the ten seconds (pre-roll to the "
          f"end of its release); lowest partial: the lowest frequency an instrument makes of "
          f"its notes (below the note for the instruments {below}); 20-{round(LOW_BAND)} Hz: "
          f"the share of the mono sum's energy above 20 Hz that lies below "
          f"{round(LOW_BAND)} Hz, in dB")


def silence_verdict(samples, frames, length, first_time):
    # The first frame wholly after the song.
    first = max(0, math.floor((SONG_END - first_time) * RATE) + 1)
    if first >= frames:
        return (f"after {SONG_END} s: nothing to check, the file ends at "
                f"{first_time + length:.3f} s")
    tail = samples[2 * first:]
    minus_one, zero = tail.count(-1), tail.count(0)
    others = len(tail) - minus_one - zero
    where = f"after {SONG_END} s ({frames - first} frames, {length - first / RATE:.3f} s)"
    if others:
        peak = max(max(tail), -min(tail))
        return (f"{where}: NOT silent: {others} of {len(tail)} samples are neither -1 nor 0, "
                f"peak {dbfs(peak):.1f} dBFS")
    if zero == 0:
        return f"{where}: exact silence, every sample -1 (the shader's packed zero)"
    if minus_one == 0:
        return f"{where}: exact silence, every sample 0 (as rendered muted)"
    return f"{where}: exact silence, {minus_one} samples -1 and {zero} samples 0"


def main(argv):
    args = argv[1:]
    first_time, packer = 0.0, DEFAULT_PACKER
    while args[:1] in (["--start"], ["--packer"]):
        if len(args) < 2:
            args = []
            break
        if args[0] == "--start":
            try:
                first_time = float(args[1])
            except ValueError:
                first_time = -1
        else:
            packer = args[1]
        args = args[2:]
    if len(args) not in (1, 2) or first_time < 0:
        print("usage: musicstats.py [--start SECONDS] [--packer PACKSCORE] SONG.wav "
              "[data/score.txt]", file=sys.stderr)
        return 2
    score_path = args[1] if len(args) == 2 else os.path.join(TOP, "data", "score.txt")
    try:
        report(args[0], score_path, first_time, packer)
    except StatsError as error:
        print(f"musicstats: {error}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"musicstats: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
