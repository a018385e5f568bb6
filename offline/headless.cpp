// The headless context: the seam's display, window and GL context on the headless
// backend; every entry point then comes from the one table of base/gl.h. The demo's
// passes come from the start-up's own steps.
#include "offline/headless.h"

#include <cstdio>

#include "base/gl.h"
#include "base/quad.h"
#include "base/settings.h"
#include "base/texture.h"
#include "launcher/startup.h"
#include "platform/platform.h"
#include "shaders/shadertables.h"

const char *openHeadlessGlContext(const char *title) {
    static char problem[512];
    if (const char *display = platformOpenDisplay()) return display;
    platformCreateDemoWindow(nullptr, title, 64, 64, 0);
    platformCreateGlContext();
    loadGlEntryPoints();
    printf("\n");
    if (const char *missing = missingGlFeature()) {
        snprintf(problem, sizeof problem, "this OpenGL cannot run the shaders; it needs %s",
                 missing);
        return problem;
    }
    return nullptr;
}

const char *buildDemoPasses() {
    static char problem[4096];
    runStartupStep(StepCompile);
    runStartupStep(StepLink);
    for (int p = 0; p < ProgramCount; p++)
        if (programTable[p].linkStatus != 1) {
            snprintf(problem, sizeof problem, "program %d does not link:\n%s", p,
                     programTable[p].log);
            return problem;
        }
    runStartupStep(StepFont);
    runStartupStep(StepRenderTargets);
    return nullptr;
}

uint32_t createPictureFramebuffer(int width, int height) {
    GLuint texture = createTexture(width, height, GL_NEAREST, nullptr), framebuffer = 0;
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // A tool entry point: the table holds it whenever the context offers it.
    if (!glCheckFramebufferStatus ||
        glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return 0;
    glViewport(0, 0, width, height);
    return framebuffer;
}

void renderEmblemScene(double time, uint32_t target) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glUseProgram(programTable[EmblemSceneProgram].handle);
    glUniform1f(uniformLocation(EmblemSceneProgram, EmblemTime), (float)time);
    glUniform2f(uniformLocation(EmblemSceneProgram, EmblemResolution), (float)demoSettings.width,
                (float)demoSettings.height);
    drawFullscreenQuad();
}
