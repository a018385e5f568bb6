// The score of the song as the sequence image: ScoreTextureWidth x ScoreTextureWidth
// RGBA8 texels, two little-endian 16-bit half floats per texel (R, G then B, A), packed at
// build time from data/score.txt in the layout of data/scoreformat.txt (score_format.h),
// and its upload as the texture that the music shader reads.
#pragma once

#include "base/gl.h"
#include "score_format.h"

extern const unsigned char sequenceImage[ScoreTextureWidth * ScoreTextureWidth * 4];

// Uploads image, a score laid out as sequenceImage (the song's, or a test's), as a
// texture for the music shader's iSequence: texels fetched as they are (nearest), repeat
// wrapping. Leaves it bound to GL_TEXTURE_2D of the active unit; returns its GL name.
GLuint uploadScoreTexture(const unsigned char *image);
