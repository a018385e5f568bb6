// The tests' score packer: each table filled in storage order, then every value written as
// the half float nearest to it.
#include "tests/common/scorepack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

uint16_t toHalf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    uint16_t sign = uint16_t((bits >> 16) & 0x8000u);
    float magnitude = std::fabs(value);
    if (magnitude == 0.0f) return sign;
    int exponent;
    // frexp gives a mantissa in [0.5, 1), so the half's biased exponent is exponent - 1 + 15; for
    // 1.0, frexp gives 0.5 and 1, so the exponent is 15, the significand 0, and the result 0x3C00.
    float mantissa = std::frexp(magnitude, &exponent);  // magnitude = mantissa * 2^exponent
    int halfExponent = exponent - 1 + 15;
    // Below 2^-14 the half is subnormal, counted in steps of 2^-24; rounding up to 1024 steps
    // gives 0x0400, the smallest normal half.
    if (halfExponent <= 0)
        return uint16_t(sign | uint16_t(std::lround(magnitude / std::ldexp(1.0f, -24))));
    // The ten fraction bits: 1.5 gives mantissa 0.75, so (1.5 - 1) * 1024 = 512 and the result is
    // 0x3E00.
    long significand = std::lround((mantissa * 2.0f - 1.0f) * 1024.0f);
    // Rounding up to 1024 carries into the exponent: 1.9999 rounds to 2.0, exponent 16 with
    // significand 0.
    if (significand == 1024) significand = 0, halfExponent++;
    return uint16_t(sign | (halfExponent << 10) | significand);
}

void setScoreWord(std::vector<uint8_t> &image, int word, float value) {
    uint16_t h = toHalf(value);
    // The low byte comes first, so word w fills bytes 2w and 2w + 1.
    image[2 * size_t(word)] = uint8_t(h & 0xFF);
    image[2 * size_t(word) + 1] = uint8_t(h >> 8);
}

std::vector<uint8_t> packScore(std::vector<Track> tracks, std::vector<std::vector<Note>> patterns,
                               const std::array<float, NDRM> &drumRel) {
    int modules = 0, notes = 0;
    for (const Track &track : tracks) modules += int(track.modules.size());
    // Filler modules go on the last track, so tracks must not be empty; each is parked at beats
    // 1000 + k to 1001 + k and plays the last pattern.
    for (int k = 0; modules < NMOD; k++, modules++)
        tracks.back().modules.push_back({1000.0f + k, 1001.0f + k, NPTN - 1});
    // Patterns beyond NPTN are dropped; missing ones get a single note.
    patterns.resize(NPTN, {{0, 1, 0, 1, 0}});
    for (const auto &pattern : patterns) notes += int(pattern.size());
    for (; notes < NNOT; notes++) patterns.back().push_back({1500, 1501, 0, 1, 0});

    std::vector<float> tables[ScoreTableCount];
    int first = 0;
    for (const Track &t : tracks) {
        // Each track's first module index; with 2 and 3 modules the table reads 0, 2, 5 once the
        // total is appended after the loop.
        tables[TableTrkSep].push_back(float(first));
        first += int(t.modules.size());
        tables[TableTrkSyn].push_back(float(t.instrument));
        tables[TableTrkNorm].push_back(t.norm);
        tables[TableTrkRel].push_back(t.rel);
        tables[TableTrkPre].push_back(t.pre);
        tables[TableTrkSlide].push_back(t.slide);
        for (const Module &m : t.modules) {
            tables[TableModOn].push_back(m.on);
            tables[TableModOff].push_back(m.off);
            tables[TableModPtn].push_back(float(m.pattern));
            tables[TableModTransp].push_back(m.transp);
        }
    }
    tables[TableTrkSep].push_back(float(first));
    first = 0;
    for (const auto &pattern : patterns) {
        tables[TablePtnSep].push_back(float(first));
        first += int(pattern.size());
        for (const Note &n : pattern) {
            tables[TableNoteOn].push_back(n.on);
            tables[TableNoteOff].push_back(n.off);
            tables[TableNotePitch].push_back(n.pitch);
            tables[TableNotePan].push_back(n.pan);
            tables[TableNoteVel].push_back(n.vel);
            tables[TableNoteSlide].push_back(n.slide);
            tables[TableNoteAux].push_back(0.0f);
        }
    }
    tables[TablePtnSep].push_back(float(first));
    tables[TableDrumRel].assign(drumRel.begin(), drumRel.end());

    std::vector<uint8_t> image(size_t(ScoreImageWords) * 2, 0);
    for (int table = 0; table < ScoreTableCount; table++) {
        const ScoreTableLayout &layout = scoreTables[table];
        // A wrong count is a nonfatal test failure; that table's words stay zero.
        if (int(tables[table].size()) != layout.entries) {
            ADD_FAILURE() << layout.reader << " has " << tables[table].size() << " entries";
            continue;
        }
        for (size_t k = 0; k < tables[table].size(); k++)
            setScoreWord(image, layout.firstWord + int(k), tables[table][k]);
    }
    return image;
}
