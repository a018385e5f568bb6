// The loading sequence: the steps of the start-up table, all of them, in its order. The
// loading screen's program is linked first so that progress shows at once; after each
// unit of work the bar advances by the step's share and, where the table says so, a
// loading-screen frame is drawn, which also pumps the window's messages. A GL context
// lost on the way ends it with a message.
#include "launcher/loading.h"

#include "base/gl.h"
#include "base/log.h"
#include "base/quad.h"
#include "base/settings.h"
#include "launcher/demowindow.h"
#include "launcher/startup.h"
#include "platform/platform.h"
#include "shaders/shadertables.h"

float loadingProgress = 0.0f;

void drawLoadingBar() {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, demoSettings.width, demoSettings.height);
    glClear(GL_COLOR_BUFFER_BIT);
    const ShaderProgram &screen = programTable[LoadingScreenProgram];
    glUseProgram(screen.handle);
    glUniform2f(screen.uniforms[LoadingResolution].location, (float)demoSettings.width,
                (float)demoSettings.height);
    glUniform1f(screen.uniforms[LoadingProgress].location, loadingProgress);
    drawFullscreenQuad();
    swapAndPoll();  // a quit message met here ends only this pump; loading goes on
    glUseProgram(0);
}

// After a unit of a step of units: its step in single precision, its share of the step's
// part in double, rounded back to single; then the frame, where the table draws one.
static void advanceLoadingBar(const StartupStep &step, int units) {
    if (step.barStep != 0.0f) loadingProgress += step.barStep;
    if (step.barShare != 0.0)
        loadingProgress = (float)((double)loadingProgress + step.barShare / (double)units);
    if (step.barFrame) drawLoadingBar();
}

void runLoadingSequence() {
    for (const StartupStep &row : startupSteps)
        runStartupStep(row.id, [](const StartupStep &step, int, int units) {
            advanceLoadingBar(step, units);
            // A lost context draws nothing and reads back zeros, which the song would
            // keep as noise: the loading stops there, with a message.
            if (platformGlContextState() != GlContextCurrent)
                fatalError("the graphics context was lost while loading");
            return true;
        });
}
