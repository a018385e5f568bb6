// Each block is one draw of the music shader over an N x N target (one fragment per
// sample frame), one read-back straight into the block's place in the sample
// buffer, and one conversion in place from the shader's unsigned words to signed
// samples (or to silence when muted).
#include "music/sfxrenderer.h"

#include <cstdlib>
#include <cstring>

#include "base/constants.h"
#include "base/gl.h"
#include "base/log.h"
#include "base/quad.h"
#include "base/settings.h"
#include "base/texture.h"
#include "music/score.h"
#include "shaders/shadertables.h"

int16_t *sampleBuffer = nullptr;
int totalFrames = 0;
int blockCount = 0;
int sfxSetUps = 0;
const char *sfxShaderSource = glsl_music_music;
const unsigned char *sfxScoreImage = sequenceImage;

static struct {
    GLuint sequenceTexture;
    GLuint framebuffer;
    ShaderSymbol shader;
    ShaderProgram program;
    SfxProgram uniforms;  // the program's handle and uniform locations
} sfx;

void initSfxRenderer() {
    logPrintf("sequence texture width is: %d\n", ScoreTextureWidth);
    sfx.sequenceTexture = uploadScoreTexture(sfxScoreImage);

    glGenFramebuffers(1, &sfx.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, sfx.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    int size = (int)demoSettings.sfxTextureSize;  // texels along each edge of the target
    GLuint target = createTexture(size, size, GL_NEAREST, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);

    // Truncated quotient plus one, not the ceiling: the last block reaches past the song.
    blockCount = (int)((double)SampleRate * DemoLength /
                           (double)(demoSettings.sfxTextureSize * demoSettings.sfxTextureSize) +
                       1.0);
    totalFrames = demoSettings.sfxBlockSize * blockCount;
    // A second set-up in one process (the offline program's, the tests') replaces the
    // buffer of the first; the demo sets up once, before any playback.
    free(sampleBuffer);
    sampleBuffer = (int16_t *)calloc((size_t)totalFrames, 4);
    if (!sampleBuffer)
        fatalError("the sample buffer of %lld bytes cannot be allocated",
                   (long long)totalFrames * 4);
    memset(sampleBuffer, 0, (size_t)totalFrames * 4);

    // The shader object first, then the program, each dumped to the log.
    sfx.shader = {0, GL_FRAGMENT_SHADER, sfxShaderSource, 0, 0, nullptr};
    compileSymbol(sfx.shader);
    logPrintf("---> SFX shader:\n");
    debugShader(sfx.shader.handle);
    static const uint16_t symbols[] = {0};
    sfx.program = {0, 1, 0, symbols, nullptr, 0, 0, nullptr};
    linkProgram(sfx.program, &sfx.shader);
    logPrintf("---> SFX program:\n");
    debugProgram(sfx.program.handle);
    glUseProgram(sfx.program.handle);

    sfx.uniforms = findSfxUniforms(sfx.program.handle);

    sfxSetUps++;
    logPrintf("++++ SFX shader created.\n");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

SfxProgram findSfxUniforms(GLuint program) {
    SfxProgram found;
    found.handle = program;
    found.sampleRate = glGetUniformLocation(program, "iSampleRate");
    found.blockOffset = glGetUniformLocation(program, "iBlockOffset");
    found.texSize = glGetUniformLocation(program, "iTexSize");
    found.sequence = glGetUniformLocation(program, "iSequence");
    found.sequenceWidth = glGetUniformLocation(program, "iSequenceWidth");
    return found;
}

const SfxProgram &sfxSongProgram() { return sfx.uniforms; }

void renderSfxBlock(int block, float progress) {
    logPrintf("Rendering SFX block %d/%d -> %le\n", block, blockCount, (double)progress);
    int size = (int)demoSettings.sfxTextureSize;
    drawSfxBlockRows(sfx.uniforms, sfx.sequenceTexture, block, 0, size);
    readSfxBlock(sampleBuffer + 2 * (size_t)demoSettings.sfxBlockSize * block);
}

void drawSfxBlockRows(const SfxProgram &program, GLuint scoreTexture, int block, int firstRow,
                      int rowCount) {
    glBindFramebuffer(GL_FRAMEBUFFER, sfx.framebuffer);
    glUseProgram(program.handle);
    int size = (int)demoSettings.sfxTextureSize;
    // The fragments' window coordinates, and with them their times, do not depend on the
    // viewport: rows drawn apart hold what one draw of the whole target gives.
    glViewport(0, firstRow, size, rowCount);
    glUniform1f(program.sampleRate, (float)SampleRate);
    glUniform1f(program.blockOffset, (float)(demoSettings.sfxBlockSize * block));
    glUniform1f(program.texSize, demoSettings.sfxTextureSize);
    glUniform1i(program.sequence, 0);
    glUniform1f(program.sequenceWidth, (float)ScoreTextureWidth);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, scoreTexture);
    drawFullscreenQuad();
}

void readSfxBlock(int16_t *destination) {
    int size = (int)demoSettings.sfxTextureSize;
    glBindFramebuffer(GL_FRAMEBUFFER, sfx.framebuffer);
    // Rows arrive bottom first, four bytes per texel: the left and the right word.
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, destination);
    glFlush();

    uint16_t *words = (uint16_t *)destination;
    size_t wordCount = 2 * (size_t)demoSettings.sfxBlockSize;
    if (demoSettings.muted) {
        memset(words, 0, wordCount * sizeof *words);
    } else {
        // Unsigned code to signed sample: subtract 32768, the same as flipping bit 15.
        for (size_t i = 0; i < wordCount; i++) words[i] ^= 0x8000;
    }
}
