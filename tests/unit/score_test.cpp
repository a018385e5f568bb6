// The sequence image as the music shader reads it: word offsets, the half-float
// decoding with its odd exponent 31, the texel layout, and the invariants that the
// shader's module and note searches count on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

#include "music/score.h"

namespace {

const int NTRK = 13, NMOD = 137, NPTN = 28, NNOT = 879, NDRM = 49;
const int imageWidth = 59;      // texels
const int scoreWords = 6858;    // the rest of the image is zero padding

// First word of each table, as the shader's readers compute them.
const int trkSep = 0, trkSyn = 14, trkNorm = 27, trkRel = 40, trkPre = 53, trkSlide = 66;
const int modOn = 79, modOff = 216, modPtn = 353, modTransp = 490, ptnSep = 627;
const int noteOn = 656, noteOff = 1535, notePitch = 2414, notePan = 3293, noteVel = 4172;
const int noteSlide = 5051, noteAux = 5930, drumRel = 6809;

uint16_t rawWord(int word) {
    return uint16_t(sequenceImage[2 * word] | sequenceImage[2 * word + 1] << 8);
}

// The shader's decoding: IEEE half precision, but exponent 31 is an ordinary number.
double decodeHalf(uint16_t bits) {
    int exponent = (bits >> 10) & 31, significand = bits & 1023;
    double magnitude = exponent == 0 ? significand * 5.960464477539063e-08
                                     : (1 + significand * 9.765625e-4) * std::ldexp(1.0, exponent - 15);
    return (bits & 0x8000) ? -magnitude : magnitude;
}

double value(int word) { return decodeHalf(rawWord(word)); }

// Integer fields are truncated after decoding; the score stores them exactly.
int integer(int word) {
    double v = value(word);
    EXPECT_EQ(v, std::trunc(v)) << "word " << word << " is not a whole number";
    return int(v);
}

bool isDrumTrack(int track) { return integer(trkSyn + track) == 121; }

TEST(ScoreImage, DecodesRawWordsLikeTheShader) {
    struct Case {
        uint16_t raw;
        double value;
    };
    // clang-format off
    const Case cases[] = {
        {0x0000, 0.0},                    {0x0001, 5.960464477539063e-08},
        {0x3C00, 1.0},                    {0x7C00, 65536.0},
        {0xCA00, -12.0},                  {0xCE00, -24.0},
        {0x3666, 0.39990234375},          {0x62DE, 879.0},
    };
    // clang-format on
    for (const Case &c : cases) EXPECT_EQ(decodeHalf(c.raw), c.value) << std::hex << c.raw;
    EXPECT_EQ(decodeHalf(0x8000), 0.0);
    EXPECT_TRUE(std::signbit(decodeHalf(0x8000)));
}

TEST(ScoreImage, KnownWordsHoldTheirRawBitsAndValues) {
    struct Case {
        int word;
        uint16_t raw;
        double value;
    };
    // clang-format off
    const Case cases[] = {
        // word  raw     value              meaning
        {0,      0x0000, 0.0},              // trk_sep(0)
        {13,     0x5848, 137.0},            // trk_sep(13): the end of the module list
        {14,     0x56F0, 111.0},            // trk_syn(0)
        {27,     0x3666, 0.39990234375},    // trk_norm(0)
        {44,     0x4000, 2.0},              // trk_rel(4)
        {655,    0x62DE, 879.0},            // ptn_sep(28): the end of the note list
        {4172,   0x3C14, 1.01953125},       // note_vel(0)
        {6810,   0x35C3, 0.360107421875},   // drum_rel(1)
    };
    // clang-format on
    for (const Case &c : cases) {
        EXPECT_EQ(rawWord(c.word), c.raw) << "word " << c.word;
        EXPECT_EQ(value(c.word), c.value) << "word " << c.word;
    }
}

// Words 118 and 119 share texel 59, the first of row 1: the starts of track 6's
// second and third modules.
TEST(ScoreImage, TexelLayoutPutsTwoWordsInOneTexel) {
    const int texel = 59, column = texel % imageWidth, row = texel / imageWidth;
    ASSERT_EQ(column, 0);
    ASSERT_EQ(row, 1);
    const unsigned char *rgba = sequenceImage + 4 * (row * imageWidth + column);
    EXPECT_EQ(decodeHalf(uint16_t(rgba[0] | rgba[1] << 8)), 48.0);  // R, G: mod_on(39)
    EXPECT_EQ(decodeHalf(uint16_t(rgba[2] | rgba[3] << 8)), 64.0);  // B, A: mod_on(40)
    EXPECT_EQ(rawWord(118), uint16_t(rgba[0] | rgba[1] << 8));
    EXPECT_EQ(rawWord(119), uint16_t(rgba[2] | rgba[3] << 8));
}

TEST(ScoreImage, PaddingAfterTheScoreIsZero) {
    for (int word = scoreWords; word < imageWidth * imageWidth * 2; word++)
        EXPECT_EQ(rawWord(word), 0) << "word " << word;
}

TEST(ScoreImage, TracksOwnAscendingModuleRanges) {
    EXPECT_EQ(integer(trkSep), 0);
    EXPECT_EQ(integer(trkSep + NTRK), NMOD);
    for (int track = 0; track < NTRK; track++) {
        int first = integer(trkSep + track), end = integer(trkSep + track + 1);
        EXPECT_LT(first, end) << "track " << track << " has no module";
        for (int m = first; m < end; m++) {
            EXPECT_LT(value(modOn + m), value(modOff + m)) << "module " << m;
            if (m > first) {
                EXPECT_LE(value(modOn + m - 1), value(modOn + m)) << "module " << m;
            }
            int pattern = integer(modPtn + m);
            EXPECT_GE(pattern, 0);
            EXPECT_LT(pattern, NPTN) << "module " << m;
            int transposition = integer(modTransp + m);
            EXPECT_TRUE(std::set<int>({0, 12, -12, 24, -24}).count(transposition)) << "module " << m;
            // A drum track reads pitches as drum numbers: they must have a release entry.
            if (isDrumTrack(track)) {
                for (int n = integer(ptnSep + pattern); n < integer(ptnSep + pattern + 1); n++) {
                    EXPECT_GE(integer(notePitch + n), 0);
                    EXPECT_LT(integer(notePitch + n), NDRM) << "note " << n;
                }
            }
        }
    }
}

TEST(ScoreImage, TracksMatchTheirMixSettings) {
    struct Track {
        int modules, instrument;
        double gain, release, preroll, glide;
        int firstBeat, lastBeat;  // beats
    };
    // clang-format off
    const Track tracks[NTRK] = {
        // mods instr  gain              release         pre-roll           glide               beats
        {6,   111, 0.39990234375,   0.7001953125,   0.09002685546875,  0.125,              64, 96},
        {8,   117, 0.330078125,     1.0,            0.0,               0.300048828125,     0,  96},
        {6,   101, 0.22998046875,   0.7001953125,   0.0,               0.125,              0,  96},
        {5,   91,  0.419921875,     0.5,            0.0,               0.1336669921875,    16, 88},
        {4,   118, 0.39990234375,   2.0,            0.0,               0.0999755859375,    72, 88},
        {9,   119, 0.39990234375,   1.0,            0.0999755859375,   0.125,              0,  88},
        {3,   109, 0.4599609375,    1.5,            0.0,               0.125,              32, 80},
        {3,   22,  0.39990234375,   0.39990234375,  0.0,               0.125,              16, 72},
        {4,   64,  0.5,             1.0,            0.0,               0.029998779296875,  0,  96},
        {4,   59,  0.52978515625,   0.199951171875, 0.0,               0.280029296875,     0,  80},
        {25,  121, 0.56982421875,   0.72998046875,  0.0,               0.0,                16, 97},
        {35,  121, 0.1600341796875, 0.72998046875,  0.0,               0.0,                16, 89},
        {25,  121, 0.3701171875,    0.72998046875,  0.0,               0.0,                31, 88},
    };
    // clang-format on
    for (int t = 0; t < NTRK; t++) {
        const Track &want = tracks[t];
        int first = integer(trkSep + t), end = integer(trkSep + t + 1);
        EXPECT_EQ(end - first, want.modules) << "track " << t;
        EXPECT_EQ(integer(trkSyn + t), want.instrument) << "track " << t;
        EXPECT_EQ(value(trkNorm + t), want.gain) << "track " << t;
        EXPECT_EQ(value(trkRel + t), want.release) << "track " << t;
        EXPECT_EQ(value(trkPre + t), want.preroll) << "track " << t;
        EXPECT_EQ(value(trkSlide + t), want.glide) << "track " << t;
        EXPECT_EQ(value(modOn + first), want.firstBeat) << "track " << t;
        EXPECT_EQ(value(modOff + end - 1), want.lastBeat) << "track " << t;
    }
}

TEST(ScoreImage, PatternsHoldTheirNotesInOrder) {
    struct Pattern {
        int notes;
        double longestEnd;  // beats
    };
    // clang-format off
    const Pattern patterns[NPTN] = {
        {84, 16}, {89, 16}, {73, 16}, {75, 16}, {20, 4},  {21, 4},  {22, 16},
        {16, 4},  {70, 16}, {65, 8},  {16, 4},  {10, 3.916015625},  {14, 4},
        {11, 4},  {81, 8},  {22, 15.375},       {60, 16}, {18, 4},  {1, 2},
        {4, 2},   {2, 1},   {3, 1},   {1, 2},   {1, 1},   {11, 1},  {38, 16},
        {11, 8},  {40, 8},
    };
    // clang-format on
    EXPECT_EQ(integer(ptnSep), 0);
    EXPECT_EQ(integer(ptnSep + NPTN), NNOT);
    for (int p = 0; p < NPTN; p++) {
        int first = integer(ptnSep + p), end = integer(ptnSep + p + 1);
        EXPECT_EQ(end - first, patterns[p].notes) << "pattern " << p;
        double longest = 0;
        for (int n = first; n < end; n++) {
            EXPECT_GE(value(noteOn + n), 0.0) << "note " << n;
            EXPECT_LT(value(noteOn + n), value(noteOff + n)) << "note " << n;
            if (n > first) {
                EXPECT_LE(value(noteOn + n - 1), value(noteOn + n)) << "note " << n;
            }
            longest = std::fmax(longest, value(noteOff + n));
        }
        EXPECT_EQ(longest, patterns[p].longestEnd) << "pattern " << p;
    }
}

// Synth pitches, velocities, glides and pans within the ranges the instruments expect.
TEST(ScoreImage, NoteColumnsKeepTheirStatistics) {
    std::set<int> drumPatterns;
    for (int t = 0; t < NTRK; t++)
        if (isDrumTrack(t))
            for (int m = integer(trkSep + t); m < integer(trkSep + t + 1); m++)
                drumPatterns.insert(integer(modPtn + m));
    int lowest = 1000, highest = -1000, plain = 0, accent = 0, glides = 0, negative = 0;
    for (int p = 0; p < NPTN; p++)
        for (int n = integer(ptnSep + p); n < integer(ptnSep + p + 1); n++) {
            if (!drumPatterns.count(p)) {
                lowest = std::min(lowest, integer(notePitch + n));
                highest = std::max(highest, integer(notePitch + n));
            }
            EXPECT_EQ(rawWord(notePan + n), 0) << "note " << n;
            EXPECT_EQ(rawWord(noteAux + n), 0) << "note " << n;
            plain += value(noteVel + n) == 1.0;
            accent += value(noteVel + n) == 1.01953125;
            if (value(noteSlide + n) != 0) {
                glides++;
                EXPECT_EQ(p, 6) << "note " << n << " glides outside the intro bass";
            }
        }
    for (int word = 0; word < scoreWords; word++) negative += (rawWord(word) & 0x8000) != 0;
    EXPECT_EQ(lowest, 7);
    EXPECT_EQ(highest, 72);
    EXPECT_EQ(plain, 601);
    EXPECT_EQ(accent, 135);
    EXPECT_EQ(glides, 13);
    EXPECT_EQ(negative, 16);
}

// The opening of the pads and the glides of the intro bass fix the key and the grid.
TEST(ScoreImage, TellingRowsAreInPlace) {
    struct Row {
        int note;
        double on, off, pitch, velocity, slide;
    };
    // clang-format off
    const Row rows[] = {
        // note  on               off             pitch  velocity        slide
        {0,      0,               0.91650390625,  24,    1.01953125,     0},
        {1,      0,               1,              12,    -1,             0},
        {2,      1,               1.3330078125,   22,    -1,             0},
        {3,      1,               1.6669921875,   17,    -1,             0},
        {4,      1.3330078125,    1.6669921875,   24,    -1,             0},
    };
    // clang-format on
    for (const Row &row : rows) {
        int n = integer(ptnSep) + row.note;
        EXPECT_EQ(value(noteOn + n), row.on) << "note " << n;
        EXPECT_EQ(value(noteOff + n), row.off) << "note " << n;
        EXPECT_EQ(value(notePitch + n), row.pitch) << "note " << n;
        if (row.velocity >= 0) {
            EXPECT_EQ(value(noteVel + n), row.velocity) << "note " << n;
        }
    }
    const Row glides[] = {
        {0, 1, 1.6669921875, 17, 1.3095703125, -12},
        {0, 3, 4, 13, 1.400390625, 12},
        {0, 4, 5, 12, 1.400390625, 13},
    };
    for (const Row &row : glides) {
        bool found = false;
        for (int n = integer(ptnSep + 6); n < integer(ptnSep + 7); n++)
            found |= value(noteOn + n) == row.on && value(noteOff + n) == row.off &&
                     value(notePitch + n) == row.pitch && value(noteVel + n) == row.velocity &&
                     value(noteSlide + n) == row.slide;
        EXPECT_TRUE(found) << "pattern 6 lacks the glide at beat " << row.on;
    }
}

TEST(ScoreImage, DrumReleasesCoverEveryDrumNumber) {
    struct Release {
        int drum;
        double beats;
    };
    const Release played[] = {{1, 0.360107421875}, {2, 0.72998046875}, {11, 0}, {28, 0},
                               {32, 0.040008544921875}};
    for (const Release &r : played) EXPECT_EQ(value(drumRel + r.drum), r.beats) << "drum " << r.drum;
    int nonzero = 0;
    for (int d = 0; d < NDRM; d++) {
        EXPECT_GE(value(drumRel + d), 0.0) << "drum " << d;
        nonzero += value(drumRel + d) != 0;
    }
    EXPECT_EQ(nonzero, 23);
}

}  // namespace
