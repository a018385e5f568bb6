// The render targets, created once during loading at the display size. Linear
// filtering and repeat wrapping are part of the look: post pass 2 samples between
// texels, and beyond an edge it reads the opposite one.
#include "timeline/sceneframebuffer.h"

#include "base/gl.h"
#include "base/settings.h"
#include "base/texture.h"

uint32_t sceneFramebuffer = 0;
uint32_t sceneTexture = 0;
uint32_t postFramebuffer = 0;
uint32_t postTexture = 0;

// One framebuffer with one RGBA8 colour texture and no depth or stencil; both stay bound.
static void createTarget(uint32_t &framebuffer, uint32_t &texture) {
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    texture = createTexture(demoSettings.width, demoSettings.height, GL_LINEAR, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
}

void createSceneFramebuffer() {
    createTarget(postFramebuffer, postTexture);
    createTarget(sceneFramebuffer, sceneTexture);
}
