// The pass chain of a frame. The scene is drawn into the scene texture; post pass 1
// reads it and draws into the post texture; post pass 2 reads that and draws into the
// scene texture again; the final pass reads it and draws into the target. Every pass
// covers every pixel, so nothing is cleared. No GL state is read back.
#include "timeline/frame.h"

#include "base/constants.h"
#include "base/gl.h"
#include "base/quad.h"
#include "base/settings.h"
#include "midi/controllers.h"
#include "shaders/fonttexture.h"
#include "shaders/shadertables.h"
#include "timeline/sceneframebuffer.h"
#include "timeline/scenes.h"

double frameTime = 0.0;

// The width in texels of the font texture, as the text functions read it.
static const float fontWidth = (float)FontTextureWidth;

// The source on unit 0 and the font on unit 1, which stays the active unit.
static void bindSourceAndFont(uint32_t source) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
}

// The four passes for demo time time at the viewport already set: the scene of
// interval with its own time, then the post passes and the final pass onto target.
static void drawPasses(double time, int interval, uint32_t target, int showDebugInfo) {
    const float width = (float)demoSettings.width, height = (float)demoSettings.height;
    const float globalTime = (float)time, fsaa = (float)demoSettings.fsaa;

    // The scene with its own time, counted from the start of its interval.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    const int scene = sceneTable[interval].program;
    const double localTime = interval == 0 ? time : time - sceneTable[interval].startTime;
    glUseProgram(programTable[scene].handle);
    glUniform1f(uniformLocation(scene, SceneTime), (float)localTime);
    glUniform2f(uniformLocation(scene, SceneResolution), width, height);
    for (int k = 0; k < 8; k++) glUniform1f(uniformLocation(scene, SceneFader0 + k), 0.0f);
    drawFullscreenQuad();

    // Post pass 1: the band, the plate and the emblem.
    glBindFramebuffer(GL_FRAMEBUFFER, postFramebuffer);
    glUseProgram(programTable[PostPass1Program].handle);
    glUniform2f(uniformLocation(PostPass1Program, Post1Resolution), width, height);
    glUniform1f(uniformLocation(PostPass1Program, Post1FSAA), fsaa);
    glUniform1i(uniformLocation(PostPass1Program, Post1Channel0), 0);
    glUniform1f(uniformLocation(PostPass1Program, Post1Time), globalTime);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    drawFullscreenQuad();

    // Post pass 2: anti-aliasing, the text overlay, the opening card and the fades.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glUseProgram(programTable[PostPass2Program].handle);
    glUniform2f(uniformLocation(PostPass2Program, Post2Resolution), width, height);
    glUniform1f(uniformLocation(PostPass2Program, Post2FontWidth), fontWidth);
    glUniform1f(uniformLocation(PostPass2Program, Post2Time), globalTime);
    glUniform1i(uniformLocation(PostPass2Program, Post2Channel0), 0);
    glUniform1i(uniformLocation(PostPass2Program, Post2Font), 1);
    glUniform1f(uniformLocation(PostPass2Program, Post2FSAA), fsaa);
    bindSourceAndFont(postTexture);
    drawFullscreenQuad();

    // The final pass onto the target, with the controllers' values for the debug display.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glUseProgram(programTable[FinalPassProgram].handle);
    glUniform1i(uniformLocation(FinalPassProgram, FinalShowDebugInfo), showDebugInfo);
    glUniform2f(uniformLocation(FinalPassProgram, FinalResolution), width, height);
    glUniform1f(uniformLocation(FinalPassProgram, FinalFontWidth), fontWidth);
    glUniform1f(uniformLocation(FinalPassProgram, FinalTime), globalTime);
    glUniform1i(uniformLocation(FinalPassProgram, FinalChannel0), 0);
    glUniform1i(uniformLocation(FinalPassProgram, FinalFont), 1);
    for (int k = 0; k < 8; k++) {
        glUniform1f(uniformLocation(FinalPassProgram, FinalFader0 + k),
                    controllerValues.faders[k].load(std::memory_order_relaxed) / 127.0f);
        glUniform1f(uniformLocation(FinalPassProgram, FinalDial0 + k),
                    controllerValues.dials[k].load(std::memory_order_relaxed) / 127.0f);
    }
    bindSourceAndFont(sceneTexture);
    drawFullscreenQuad();
    glBindTexture(GL_TEXTURE_2D, 0);
}

void renderFrame(double time, uint32_t target, int showDebugInfo) {
    frameTime = time;
    glViewport(0, 0, demoSettings.width, demoSettings.height);
    drawPasses(frameTime, sceneInterval(frameTime), target, showDebugInfo);
}

void warmUpFrame(uint32_t target) {
    // A few pixels are enough: the driver compiles for the program and the state of
    // the draw (targets, textures), not for its size.
    glViewport(0, 0, 4, 4);
    for (int interval = 0; interval < SceneCount; interval++) {
        bool drawnBefore = false;
        for (int k = 0; k < interval; k++)
            drawnBefore = drawnBefore || sceneTable[k].program == sceneTable[interval].program;
        if (!drawnBefore) drawPasses(sceneTable[interval].startTime, interval, target, 0);
    }
}
