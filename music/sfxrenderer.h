// The block renderer: the music shader draws the whole song on the graphics card,
// block by block, into the sample buffer, during loading.
#pragma once

#include <cstdint>

// The song: interleaved signed 16-bit stereo samples at 44100 sample frames per second.
extern int16_t *sampleBuffer;
extern int totalFrames;  // sample frames in sampleBuffer: frames per block x block count
extern int blockCount;   // blocks of N x N sample frames, N the render texture's edge

// The music shader's text, handed to GL with its length; a test may put a small
// shader of its own here to run the renderer without synthesising the song.
extern const char *sfxShaderSource;

// Uploads the score, makes the render target, allocates the sample buffer and
// builds the music shader's program.
void initSfxRenderer();

// Renders block number block (0 to blockCount - 1) into its place in sampleBuffer. Its
// log line shows progress, which the caller gives: the loading bar's share that the
// blocks before this one have filled.
void renderSfxBlock(int block, float progress);
