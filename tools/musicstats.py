#!/usr/bin/env python3
# Measures a rendered soundtrack: level per section of the arrangement, samples at or near
# full scale (where overshoot folds back), the silence after the song, and how many synth
# notes of the score lie in F minor. Usage: musicstats.py SONG.wav [data/score.txt]

import math
import os
import sys
import wave
from array import array
from operator import mul

import packscore

RATE = 44100                      # sample frames per second
SONG_END = 189.3748               # seconds: the music shader returns exact zeros after this
DRUM_INSTRUMENT = packscore.DRUM_INSTRUMENT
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


class StatsError(Exception):
    pass


def read_tempo(score):
    """The tempo map as (beat, time, beats per second) rows; the last row starts no segment."""
    rows = []
    for fields, number in score["tempo"]:
        try:
            beat, time = float(fields[0]), float(fields[1])
            bps = float(fields[2]) if len(fields) > 2 else None
        except ValueError:
            raise StatsError(f"line {number}: a tempo row is beat, time (s), beats per second")
        if rows and (time <= rows[-1][1] or rows[-1][2] is None or rows[-1][2] <= 0):
            raise StatsError(f"line {number}: tempo rows need rising times and, but for the "
                             f"last row, beats per second above 0")
        rows.append((beat, time, bps))
    if len(rows) < 2 or rows[0][1] != 0:
        raise StatsError("the tempo map must start at 0 s and have two rows or more")
    return rows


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


def synth_notes(score):
    """Every synth note as it sounds: (song beat of its start, pitch after transposition)."""
    tracks, patterns = score["tracks"], score["patterns"]
    notes = []
    for (track, start, _end, pattern, transposition), _ in score["arrangement"]:
        if tracks[track][0][0] == DRUM_INSTRUMENT:
            continue
        for note in patterns[pattern]:
            notes.append((start + float(note[0]), note[2] + transposition))
    return notes


def in_range(value, low, high):
    return low <= value and (high is None or value < high)


def format_level(value):
    return f"{value:7.1f}" if value != -math.inf else "   -inf"


def report(wav_path, score_path):
    try:
        score = packscore.parse_score(score_path)
        tempo = read_tempo(score)
    except (packscore.ScoreError, StatsError) as error:
        raise StatsError(f"{score_path}: {error}")
    samples = read_wav(wav_path)
    frames = len(samples) // 2
    length = frames / RATE
    # Sample frame k holds the song a few milliseconds after k/44100 s (half a render
    # block's row); sections are long enough for that lead not to matter.
    end_frame = min(frames, math.floor(SONG_END * RATE) + 1)   # the last frame of the song, + 1
    notes = synth_notes(score)

    rows = []
    for name, first, last in SECTIONS:
        start = beat_to_seconds(tempo, first)
        end = beat_to_seconds(tempo, last) if last is not None else SONG_END
        span = f"{first}-{last if last is not None else ''}"
        rows.append((name, span, start, end, [p for b, p in notes if in_range(b, first, last)]))
    rows.append(("song", "", 0.0, SONG_END, [p for _, p in notes]))

    print(f"{wav_path}: {frames} sample frames, {length:.3f} s; levels in dBFS "
          f"(20 log10 of |sample|/32768)")
    header = (f"{'section':<8}{'beats':>7}{'seconds':>17}{'peak L':>9}{'peak R':>8}"
              f"{'RMS L':>8}{'RMS R':>8}{'full scale':>12}{'near full':>11}{'in F minor':>16}")
    print(header)
    print("-" * len(header))
    for name, span, start, end, pitches in rows:
        # The frames whose time lies in [start, end).
        first_frame = min(frames, math.ceil(start * RATE))
        last_frame = min(frames, math.ceil(end * RATE), end_frame)
        window = samples[2 * first_frame:2 * last_frame]
        levels = [channel_levels(window[0::2]), channel_levels(window[1::2])]
        seconds = f"{start:7.2f}-{min(end, length):7.2f}" if first_frame < frames else \
            f"{start:7.2f}- absent"
        line = f"{name:<8}{span:>7}{seconds:>17}"
        if levels[0] is None:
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
        keyed = sum(1 for p in pitches if p % 12 in F_MINOR)
        if pitches:
            line += f"{keyed:>7}/{len(pitches):<4}{100 * keyed / len(pitches):5.1f}%"
        print(line)

    print()
    count = 2 * end_frame
    print(f"full scale: samples at +32767 or -32768; near full: the 256 codes at either end, "
          f"where overshoot folds back (song row: share of its {count} samples)")
    outside = {}
    for _, pitch in notes:
        if pitch % 12 not in F_MINOR:
            outside[NAMES[pitch % 12]] = outside.get(NAMES[pitch % 12], 0) + 1
    listed = ", ".join(f"{name} {n}" for name, n in sorted(outside.items(), key=lambda i: -i[1]))
    print(f"in F minor: synth notes of the arrangement (after transposition, by start) whose "
          f"pitch class is F G Ab Bb C Db Eb; outside: {listed or 'none'}")
    print(silence_verdict(samples, frames, length))


def silence_verdict(samples, frames, length):
    first = math.floor(SONG_END * RATE) + 1     # the first frame wholly after the song
    if first >= frames:
        return (f"after {SONG_END} s: nothing to check, the file ends at {length:.3f} s")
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
    if len(argv) not in (2, 3):
        print("usage: musicstats.py SONG.wav [data/score.txt]", file=sys.stderr)
        return 2
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    score_path = argv[2] if len(argv) == 3 else os.path.join(top, "data", "score.txt")
    try:
        report(argv[1], score_path)
    except StatsError as error:
        print(f"musicstats: {error}", file=sys.stderr)
        return 1
    except OSError as error:
        print(f"musicstats: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
