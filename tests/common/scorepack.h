// Hand-made scores for the tests, packed into the score image's layout (score_format.h)
// as the build's packer does: half floats rounded to nearest, two to a texel.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "score_format.h"

// Words in the score image: the table sizes and offsets of score_format.h.
constexpr int ScoreImageWords = ScoreTextureWidth * ScoreTextureWidth * 2;

// The half float nearest to value.
uint16_t toHalf(float value);

struct Note {
    float on, off, pitch, vel, slide;  // beats from the module's start; pitch or drum number
    float pan = 0.0f;                  // -1 (left) to +1 (right)
};
struct Module {
    float on, off;  // song beats
    int pattern;
    float transp = 0.0f;  // semitones
};
struct Track {
    int instrument;
    float norm, rel, pre, slide;  // gain; release, pre-roll and glide time in beats
    std::vector<Module> modules;
};

// Packs a score into the image's words, each table at its place; modules and notes left
// over are parked far past the song on the last track and in the last pattern.
std::vector<uint8_t> packScore(std::vector<Track> tracks, std::vector<std::vector<Note>> patterns,
                               const std::array<float, NDRM> &drumRel);

// Writes value as the half float of word word of image.
void setScoreWord(std::vector<uint8_t> &image, int word, float value);
