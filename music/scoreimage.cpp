// The score image's words as numbers, with the music shader's rshort and rfloat.
#include "music/scoreimage.h"

#include <cmath>

uint16_t scoreWord(const unsigned char *image, int word) {
    const unsigned char *bytes = image + 2 * word;  // two bytes a word, four a texel
    // Little-endian: the low byte comes first, so the bytes 0x00, 0x3c give the word 0x3c00.
    return (uint16_t)(bytes[0] | bytes[1] << 8);
}

float halfValue(uint16_t word) {
    float sign = (word & 0x8000) ? -1.0f : 1.0f;
    int exponent = (word >> 10) & 31;
    int significand = word & 1023;
    // Exponent 0 is subnormal: the significand times 2^-24, with no implicit leading one. For
    // example, 0x0001 gives 5.96e-8.
    if (exponent == 0) return sign * (float)significand * 5.960464477539063e-08f;
    // The implicit one plus significand/1024, scaled by 2^(exponent-15). For example, 0x3c00 has
    // exponent 15 and significand 0, giving 1.0. Exponent 31 is not treated as infinity or NaN:
    // 0x7c00 gives 2^16.
    return sign * (1.0f + (float)significand * 9.765625e-4f) * std::ldexp(1.0f, exponent - 15);
}

float scoreValue(const unsigned char *image, ScoreTable table, int index) {
    // Each table's entries are stored contiguously from its firstWord, so entry index is word
    // firstWord + index.
    return halfValue(scoreWord(image, scoreTables[table].firstWord + index));
}

int scoreInteger(const unsigned char *image, ScoreTable table, int index) {
    // The cast truncates toward zero: 2.75 gives 2 and -0.5 gives 0.
    return (int)scoreValue(image, table, index);
}

// A separator table of count + 1 entries: from 0, each group at least one entry, all
// within entries entries.
static bool separatorsAscend(const unsigned char *image, ScoreTable table, int count, int entries) {
    if (scoreInteger(image, table, 0) != 0) return false;
    for (int i = 0; i < count; i++)
        if (scoreInteger(image, table, i + 1) <= scoreInteger(image, table, i)) return false;
    // The last separator is the total entry count of all groups, so it must not run past the
    // table's size.
    return scoreInteger(image, table, count) <= entries;
}

bool scoreImageIsOrdered(const unsigned char *image) {
    if (!separatorsAscend(image, TableTrkSep, NTRK, NMOD)) return false;
    if (!separatorsAscend(image, TablePtnSep, NPTN, NNOT)) return false;
    // Each pattern's notes are compared pairwise, starting from its second note, so one pattern's
    // notes are never compared with another's.
    for (int p = 0; p < NPTN; p++)
        for (int n = scoreInteger(image, TablePtnSep, p) + 1;
             n < scoreInteger(image, TablePtnSep, p + 1); n++)
            if (scoreValue(image, TableNoteOn, n) < scoreValue(image, TableNoteOn, n - 1))
                return false;
    for (int trk = 0; trk < NTRK; trk++) {
        bool drums = scoreInteger(image, TableTrkSyn, trk) == DRUM_TRACK;
        int first = scoreInteger(image, TableTrkSep, trk);
        int end = scoreInteger(image, TableTrkSep, trk + 1);
        for (int m = first; m < end; m++) {
            // The first module of a track has no predecessor, so module starts are compared only
            // inside one track.
            if (m > first &&
                scoreValue(image, TableModOn, m) < scoreValue(image, TableModOn, m - 1))
                return false;
            int p = scoreInteger(image, TableModPtn, m);
            // The range is checked here because TablePtnSep is read at p + 1 just below.
            if (p < 0 || p >= NPTN) return false;
            if (!drums) continue;
            for (int n = scoreInteger(image, TablePtnSep, p);
                 n < scoreInteger(image, TablePtnSep, p + 1); n++) {
                int drum = scoreInteger(image, TableNotePitch, n);
                if (drum < 0 || drum >= NDRM) return false;
            }
        }
    }
    return true;
}
