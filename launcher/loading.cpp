// The loading sequence: the loading-screen program is linked first so that progress
// shows at once; then all symbols are compiled and all programs linked, one loading
// screen frame after each, and the failures printed with their logs; then the font
// and the whole soundtrack, block by block, the audio device and the MIDI
// controllers. No shader failure stops it. Once the font is there every program of
// the frames is drawn once off screen, so that no scene waits for its code later.
#include "launcher/loading.h"

#include "base/constants.h"
#include "base/gl.h"
#include "base/log.h"
#include "base/quad.h"
#include "base/settings.h"
#include "launcher/demowindow.h"
#include "midi/controllers.h"
#include "music/audio.h"
#include "music/sfxrenderer.h"
#include "shaders/fonttexture.h"
#include "shaders/shadertables.h"
#include "timeline/frame.h"
#include "timeline/sceneframebuffer.h"

float loadingProgress = 0.0f;
double songRenderFrom = 0.0;
double songRenderTo = DemoLength;

// One of the 47 compile and link steps: the float nearest to 1/235, added in float.
static const float compileLinkStep = 1.0f / 235.0f;

// The font and the music renderer's set-up each fill a fortieth of the bar, the
// blocks of the song half of it together; these are added in double and rounded back.
static void addProgress(double step) { loadingProgress = (float)((double)loadingProgress + step); }

// Whether the sample frames of block overlap the span of the song that loading renders.
static bool blockInSongRender(int block) {
    double first = (double)block * demoSettings.sfxBlockSize;
    double end = first + demoSettings.sfxBlockSize;  // sample frames, the first one past the block
    return end > songRenderFrom * SampleRate && first < songRenderTo * SampleRate;
}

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

void runLoadingSequence() {
    logPrintf("++++ Creating Loading bar.\n");
    ShaderProgram &screen = programTable[LoadingScreenProgram];
    linkProgram(screen, symbolTable);
    if (screen.linkStatus != 1) logPrintf("    Linker Error. Log:\n%s\n\n", screen.log);
    logPrintf("++++ Loading bar created.\n");
    createSceneFramebuffer();
    drawLoadingBar();

    for (ShaderSymbol &symbol : symbolTable) {
        compileSymbol(symbol);
        loadingProgress += compileLinkStep;
        drawLoadingBar();
    }
    for (const ShaderSymbol &symbol : symbolTable)
        if (symbol.compileStatus != 1) logPrintf("    Compiler Error. Log:\n%s\n\n", symbol.log);

    // Program 0 is linked a second time here; the loading screen uses the new object.
    for (ShaderProgram &program : programTable) {
        linkProgram(program, symbolTable);
        loadingProgress += compileLinkStep;
        drawLoadingBar();
    }
    for (const ShaderProgram &program : programTable)
        if (program.linkStatus != 1) logPrintf("    Linker Error. Log:\n%s\n\n", program.log);

    uploadFontTexture();
    addProgress(0.025);
    // Every program the frames draw, drawn once now that the font is there: drivers
    // that compile at the first draw do it behind the loading screen, not at a scene
    // change while the music plays. The final pass draws into the window's back
    // buffer, which the loading screen clears and covers before the swap.
    warmUpFrame(0);
    drawLoadingBar();

    initSfxRenderer();
    addProgress(0.025);
    drawLoadingBar();
    for (int block = 0; block < blockCount; block++) {
        if (blockInSongRender(block)) renderSfxBlock(block);
        addProgress(0.5 / (double)blockCount);
        drawLoadingBar();
    }

    glUseProgram(0);
    openWaveOut();

    // Last, so that no MIDI callback runs while loading.
    openMidiControllers();
}
