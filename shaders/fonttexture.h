// The packed font and string table: the blob of half floats generated at build time
// from data/font.txt, and the 26 x 26 RGBA8 texture that the text shaders read.
#pragma once

#include "base/constants.h"
#include "base/gl.h"

enum {
    FontValueCount = 1293,                                  // 16-bit values in the blob
    FontDataSize = FontTextureWidth * FontTextureWidth * 4  // bytes: the blob padded with zeros
};

// The 1293 little-endian 16-bit values, each the bit pattern of a half float, then
// zero filler up to the full texture. Texel t holds values 2t (R, G) and 2t + 1 (B, A).
extern const unsigned char fontData[FontDataSize];

// GL texture name of the font, 0 until uploadFontTexture.
extern GLuint fontTexture;

// Logs the texture width and creates fontTexture from fontData.
void uploadFontTexture();
