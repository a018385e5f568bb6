// The render targets, created once during loading at the display size. Linear
// filtering and repeat wrapping are part of the look: post pass 2 samples between
// texels, and beyond an edge it reads the opposite one.
#include "timeline/sceneframebuffer.h"

#include "base/gl.h"
#include "base/settings.h"

uint32_t sceneFramebuffer = 0;
uint32_t sceneTexture = 0;
uint32_t postFramebuffer = 0;
uint32_t postTexture = 0;

// One framebuffer with one RGBA8 colour texture and no depth or stencil; both stay bound.
static void createTarget(uint32_t &framebuffer, uint32_t &texture) {
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, demoSettings.width, demoSettings.height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
}

void createSceneFramebuffer() {
    createTarget(postFramebuffer, postTexture);
    createTarget(sceneFramebuffer, sceneTexture);
}
