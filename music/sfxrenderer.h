// The block renderer: the music shader draws the whole song on the graphics card,
// block by block, into the sample buffer, during loading; the makers' mode draws blocks
// again with it into buffers of their own (music/songreload.h).
#pragma once

#include <cstdint>

#include "base/gl.h"

// The song: interleaved signed 16-bit stereo samples at 44100 sample frames per second.
extern int16_t *sampleBuffer;
extern int totalFrames;  // sample frames in sampleBuffer: frames per block x block count
extern int blockCount;   // blocks of N x N sample frames, N the render texture's edge
// Calls of initSfxRenderer so far: each one makes a new song (the offline program's and
// the tests' set-ups may run more than one).
extern int sfxSetUps;

// The music shader's text, handed to GL with its length; a test may put a small
// shader of its own here to run the renderer without synthesising the song.
extern const char *sfxShaderSource;
// The score image that the loading renders: the song's (sequenceImage), or another one of
// the same layout that the makers' mode or a test puts here before initSfxRenderer.
extern const unsigned char *sfxScoreImage;

// A linked program of the music shader and the locations of the uniforms that a block's
// draw sets.
struct SfxProgram {
    GLuint handle;
    GLint sampleRate, blockOffset, texSize, sequence, sequenceWidth;  // uniform locations
};

// Uploads the score, makes the render target, allocates the sample buffer and
// builds the music shader's program.
void initSfxRenderer();

// Renders block number block (0 to blockCount - 1) into its place in sampleBuffer. Its
// log line shows progress, which the caller gives: the loading bar's share that the
// blocks before this one have filled.
void renderSfxBlock(int block, float progress);

// The uniforms of program, a linked music shader.
SfxProgram findSfxUniforms(GLuint program);
// The program that initSfxRenderer built.
const SfxProgram &sfxSongProgram();

// Draws rows firstRow to firstRow + rowCount - 1 (texels) of block's N x N render
// target, one fragment per sample frame, with program and the score texture
// scoreTexture on unit 0. Leaves the SFX framebuffer bound, program in use and the
// viewport on the rows. A block may be drawn row by row in several calls.
void drawSfxBlockRows(const SfxProgram &program, GLuint scoreTexture, int block, int firstRow,
                      int rowCount);
// Reads the whole render target back into destination (N x N sample frames) and turns it
// into signed samples, or silence when muted.
void readSfxBlock(int16_t *destination);
