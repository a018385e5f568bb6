// A score image read on the C++ side as the music shader reads it: its little-endian
// 16-bit words decoded as half floats (exponent 31 an ordinary number), the integral
// tables truncated, and the order that the shader's walk through the tables counts on.
#pragma once

#include <cstdint>

#include "score_format.h"

// The word at index word (0 to ScoreWords - 1) of image: texel word / 2, its R and G
// bytes for an even word, B and A for an odd one.
uint16_t scoreWord(const unsigned char *image, int word);

// A half float's value; exponent 31 reads as an ordinary number (0x7c00 is 65536).
// Every half float is exact in single precision, as the shader's arithmetic keeps it.
float halfValue(uint16_t word);

// Entry index of table in image, as the shader's reader of that table returns it; an
// integral table's entry truncated toward zero.
float scoreValue(const unsigned char *image, ScoreTable table, int index);
int scoreInteger(const unsigned char *image, ScoreTable table, int index);

// Whether the shader's walk finds in image what the layout promises: trk_sep and ptn_sep
// ascending from 0 (every track at least one module, every pattern at least one note)
// and within the tables, module starts ascending within each track and note starts within
// each pattern, every module's pattern a pattern, and every note of a drum track a drum
// number below NDRM. Only then do the shader's searches give the windows that its
// description gives.
bool scoreImageIsOrdered(const unsigned char *image);
