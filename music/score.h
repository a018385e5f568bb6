// The score of the song as the sequence image: 59 x 59 RGBA8 texels, two little-endian
// 16-bit half floats per texel (R, G then B, A), packed at build time from data/score.txt.
#pragma once

extern const unsigned char sequenceImage[13924];
