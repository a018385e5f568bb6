// Each block is one draw of the music shader over an N x N target (one fragment per
// sample frame), one read-back straight into the block's place in the sample
// buffer, and one conversion in place from the shader's unsigned words to signed
// samples (or to silence when muted).
#include "music/sfxrenderer.h"

#include <cstdlib>
#include <cstring>

#include "glsl_sources.h"
#include "launcher/demowindow.h"
#include "launcher/gl.h"
#include "launcher/log.h"
#include "launcher/settings.h"
#include "music/score.h"
#include "shaders/loading.h"
#include "shaders/shadertables.h"

int16_t *sampleBuffer = nullptr;
int totalFrames = 0;
int blockCount = 0;
const char *sfxShaderSource = glsl_music_music;

static const int sequenceWidth = 59;  // texels along each edge of the score image

static struct {
    GLuint sequenceTexture;
    GLuint framebuffer;
    GLuint shader;
    GLuint program;
    GLint sampleRateLocation, blockOffsetLocation, texSizeLocation, sequenceLocation,
        sequenceWidthLocation;
} sfx;

void initSfxRenderer() {
    logPrintf("sequence texture width is: %d\n", sequenceWidth);
    glGenTextures(1, &sfx.sequenceTexture);
    glBindTexture(GL_TEXTURE_2D, sfx.sequenceTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, sequenceWidth, sequenceWidth, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, sequenceImage);

    glGenFramebuffers(1, &sfx.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, sfx.framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    int size = (int)demoSettings.sfxTextureSize;  // texels along each edge of the target
    GLuint target = 0;
    glGenTextures(1, &target);
    glBindTexture(GL_TEXTURE_2D, target);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);

    // Truncated quotient plus one, not the ceiling: the last block reaches past the song.
    blockCount = (int)((double)44100 * 188.0 / (double)(demoSettings.sfxTextureSize *
                                                          demoSettings.sfxTextureSize) +
                       1.0);
    totalFrames = demoSettings.sfxBlockSize * blockCount;
    sampleBuffer = (int16_t *)calloc((size_t)totalFrames, 4);
    if (!sampleBuffer)
        fatalError("the sample buffer of %lld bytes cannot be allocated",
                   (long long)totalFrames * 4);
    memset(sampleBuffer, 0, (size_t)totalFrames * 4);

    const char *source = sfxShaderSource;
    GLint length = (GLint)strlen(source);
    sfx.shader = glCreateShader(GL_FRAGMENT_SHADER);
    sfx.program = glCreateProgram();
    glShaderSource(sfx.shader, 1, &source, &length);
    glCompileShader(sfx.shader);
    logPrintf("---> SFX shader:\n");
    debugShader(sfx.shader);
    glAttachShader(sfx.program, sfx.shader);
    glLinkProgram(sfx.program);
    logPrintf("---> SFX program:\n");
    debugProgram(sfx.program);
    glUseProgram(sfx.program);

    sfx.sampleRateLocation = glGetUniformLocation(sfx.program, "iSampleRate");
    sfx.blockOffsetLocation = glGetUniformLocation(sfx.program, "iBlockOffset");
    sfx.texSizeLocation = glGetUniformLocation(sfx.program, "iTexSize");
    sfx.sequenceLocation = glGetUniformLocation(sfx.program, "iSequence");
    sfx.sequenceWidthLocation = glGetUniformLocation(sfx.program, "iSequenceWidth");

    logPrintf("++++ SFX shader created.\n");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    loadingProgress = (float)((double)loadingProgress + 0.025);
}

void renderSfxBlock(int block) {
    glBindFramebuffer(GL_FRAMEBUFFER, sfx.framebuffer);
    glUseProgram(sfx.program);
    // The share of the loading bar that the blocks before this one have filled.
    float done = (float)block * 0.5f / (float)blockCount;
    logPrintf("Rendering SFX block %d/%d -> %le\n", block, blockCount, (double)done);

    int size = (int)demoSettings.sfxTextureSize;
    int blockFrames = demoSettings.sfxBlockSize;
    glViewport(0, 0, size, size);
    glUniform1f(sfx.sampleRateLocation, (float)44100);
    glUniform1f(sfx.blockOffsetLocation, (float)(blockFrames * block));
    glUniform1f(sfx.texSizeLocation, demoSettings.sfxTextureSize);
    glUniform1i(sfx.sequenceLocation, 0);
    glUniform1f(sfx.sequenceWidthLocation, (float)sequenceWidth);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sfx.sequenceTexture);
    drawFullscreenQuad();

    // Rows arrive bottom first, four bytes per texel: the left and the right word.
    int16_t *samples = sampleBuffer + 2 * (size_t)blockFrames * block;
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, samples);
    glFlush();

    uint16_t *words = (uint16_t *)samples;
    size_t wordCount = 2 * (size_t)blockFrames;
    if (demoSettings.muted) {
        memset(words, 0, wordCount * sizeof *words);
    } else {
        // Unsigned code to signed sample: subtract 32768, the same as flipping bit 15.
        for (size_t i = 0; i < wordCount; i++) words[i] ^= 0x8000;
    }
    loadingProgress = (float)((double)loadingProgress + 0.5 / (double)blockCount);
}
