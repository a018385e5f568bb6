// The pass chain of a frame. The scene is drawn into the scene texture; post pass 1
// reads it and draws into the post texture; post pass 2 reads that and draws into the
// scene texture again; the final pass reads it and draws into the target. Every pass
// covers every pixel, so nothing is cleared. No GL state is read back.
#include "timeline/frame.h"

#include "launcher/demowindow.h"
#include "launcher/gl.h"
#include "launcher/settings.h"
#include "midi/controllers.h"
#include "shaders/fonttexture.h"
#include "shaders/shadertables.h"
#include "timeline/sceneframebuffer.h"
#include "timeline/scenetimeline.h"

double frameTime = 0.0;

// Forest Mountains, Forest Inside, Branch, Mountains, Greetings, Flowers, then the
// first four again.
const int sceneIntervalPrograms[10] = {5, 6, 7, 8, 10, 9, 5, 6, 7, 8};

// Where each uniform sits in its program's lookup list (shadertables.cpp).
enum { SceneTime, SceneResolution, SceneFader0 };
enum { Post1FSAA, Post1Resolution, Post1Channel0, Post1Time };
enum { Post2FontWidth, Post2Time, Post2Resolution, Post2Channel0, Post2Font, Post2FSAA };
enum { FinalFontWidth, FinalTime, FinalResolution, FinalChannel0, FinalFont, FinalShowDebugInfo,
       FinalFader0, FinalDial0 = FinalFader0 + 8 };

// The width in texels of the font texture, as the text functions read it.
static const float fontWidth = 26.0f;

int sceneInterval(double time) {
    for (int k = 1; k < 10; k++)
        if (time < sceneStartTimes[k]) return k - 1;
    return 9;
}

static int location(int program, int position) {
    return programTable[program].uniforms[position].location;
}

// The source on unit 0 and the font on unit 1, which stays the active unit.
static void bindSourceAndFont(uint32_t source) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
}

void renderFrame(double time, uint32_t target) {
    frameTime = time;
    const float width = (float)demoSettings.width, height = (float)demoSettings.height;
    const float globalTime = (float)frameTime, fsaa = (float)demoSettings.fsaa;
    glViewport(0, 0, demoSettings.width, demoSettings.height);

    // The scene with its own time, counted from the start of its interval.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    const int interval = sceneInterval(frameTime);
    const int scene = sceneIntervalPrograms[interval];
    const double localTime = interval == 0 ? frameTime : frameTime - sceneStartTimes[interval];
    glUseProgram(programTable[scene].handle);
    glUniform1f(location(scene, SceneTime), (float)localTime);
    glUniform2f(location(scene, SceneResolution), width, height);
    for (int k = 0; k < 8; k++) glUniform1f(location(scene, SceneFader0 + k), 0.0f);
    drawFullscreenQuad();

    // Post pass 1: the band, the plate and the emblem.
    glBindFramebuffer(GL_FRAMEBUFFER, postFramebuffer);
    glUseProgram(programTable[PostPass1Program].handle);
    glUniform2f(location(PostPass1Program, Post1Resolution), width, height);
    glUniform1f(location(PostPass1Program, Post1FSAA), fsaa);
    glUniform1i(location(PostPass1Program, Post1Channel0), 0);
    glUniform1f(location(PostPass1Program, Post1Time), globalTime);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, sceneTexture);
    drawFullscreenQuad();

    // Post pass 2: anti-aliasing, the text overlay, the opening card and the fades.
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
    glUseProgram(programTable[PostPass2Program].handle);
    glUniform2f(location(PostPass2Program, Post2Resolution), width, height);
    glUniform1f(location(PostPass2Program, Post2FontWidth), fontWidth);
    glUniform1f(location(PostPass2Program, Post2Time), globalTime);
    glUniform1i(location(PostPass2Program, Post2Channel0), 0);
    glUniform1i(location(PostPass2Program, Post2Font), 1);
    glUniform1f(location(PostPass2Program, Post2FSAA), fsaa);
    bindSourceAndFont(postTexture);
    drawFullscreenQuad();

    // The final pass onto the target, with the controllers' values for the debug display.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glUseProgram(programTable[FinalPassProgram].handle);
    glUniform1i(location(FinalPassProgram, FinalShowDebugInfo), showDebugInfo);
    glUniform2f(location(FinalPassProgram, FinalResolution), width, height);
    glUniform1f(location(FinalPassProgram, FinalFontWidth), fontWidth);
    glUniform1f(location(FinalPassProgram, FinalTime), globalTime);
    glUniform1i(location(FinalPassProgram, FinalChannel0), 0);
    glUniform1i(location(FinalPassProgram, FinalFont), 1);
    for (int k = 0; k < 8; k++) {
        glUniform1f(location(FinalPassProgram, FinalFader0 + k),
                    controllerValues.faders[k].load(std::memory_order_relaxed) / 127.0f);
        glUniform1f(location(FinalPassProgram, FinalDial0 + k),
                    controllerValues.dials[k].load(std::memory_order_relaxed) / 127.0f);
    }
    bindSourceAndFont(sceneTexture);
    drawFullscreenQuad();
    glBindTexture(GL_TEXTURE_2D, 0);
}
