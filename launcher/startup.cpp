// The start-up's steps in their one order, each cut into units (a symbol, a program, a
// music block) so that the loading screen can advance between them, and the work of
// each. Compile and link failures are logged with their logs and stop nothing; the music
// renderer, the audio device and the MIDI controllers report their own.
#include "launcher/startup.h"

#include <cstdlib>

#include "base/constants.h"
#include "base/gl.h"
#include "base/log.h"
#include "base/settings.h"
#include "midi/controllers.h"
#include "music/audio.h"
#include "music/sfxrenderer.h"
#include "platform/platform.h"
#include "shaders/fonttexture.h"
#include "shaders/shadertables.h"
#include "timeline/frame.h"
#include "timeline/sceneframebuffer.h"

// Sample frames of the song that the song step renders, first and one past the last;
// doubles, so that a span in seconds times the rate is compared as it stands.
static double songFirstFrame = 0.0;
static double songEndFrame = DemoLength * SampleRate;

// The compiles and links fill a fifth of the bar together, in equal steps: each moves it
// by the float nearest to 1 / (5 × their count).
constexpr int compileLinkUnits = SymbolCount + ProgramCount;
constexpr float compileLinkStep = 1.0f / (float)(5 * compileLinkUnits);
// Today 36 compiles and 11 links, each the float nearest to 1/235, as every loading screen
// and log was made with; pinned so that they change only on purpose, with the tests that
// count them.
static_assert(compileLinkUnits == 47, "the loading compiles and links in 47 steps");
static_assert(compileLinkStep == 1.0f / 235.0f, "each compile and link moves the bar by 1/235");
// The font and the music renderer's set-up each fill a fortieth of the bar, the song's
// blocks half of it together.
static const double fortieth = 0.025;
static const double songShare = 0.5;

void limitSongFrames(double firstFrame, double endFrame) {
    songFirstFrame = firstFrame;
    songEndFrame = endFrame;
}

void limitSongRender(double from, double to) {
    limitSongFrames(from * SampleRate, to * SampleRate);
}

bool songBlockInSpan(int block) {
    double first = (double)block * demoSettings.sfxBlockSize;
    double end = first + demoSettings.sfxBlockSize;  // sample frames, the first one past the block
    return end > songFirstFrame && first < songEndFrame;
}

static void linkLoadingScreen() {
    logPrintf("++++ Creating Loading bar.\n");
    ShaderProgram &screen = programTable[LoadingScreenProgram];
    linkProgram(screen, symbolTable);
    if (screen.linkStatus != 1) logPrintf("    Linker Error. Log:\n%s\n\n", screen.log);
    logPrintf("++++ Loading bar created.\n");
}

// The block's log line shows the share of the loading bar that the blocks before it fill.
static void renderSongBlock(int block) {
    if (songBlockInSpan(block))
        renderSfxBlock(block, (float)block * (float)songShare / (float)blockCount);
}

// clang-format off
const StartupStep startupSteps[StartupStepCount] = {
    // id               bar step         bar share  frame  remade
    {StepLoadingScreen, 0.0f,            0.0,       false, false},
    {StepRenderTargets, 0.0f,            0.0,       true,  true},   // the first frame, at 0
    {StepCompile,       compileLinkStep, 0.0,       true,  true},
    {StepLink,          compileLinkStep, 0.0,       true,  true},
    {StepFont,          0.0f,            fortieth,  false, true},   // the warm-up draws the frame
    {StepWarmUp,        0.0f,            0.0,       true,  true},
    {StepMusicSetUp,    0.0f,            fortieth,  true,  false},
    {StepSong,          0.0f,            songShare, true,  false},
    {StepAudio,         0.0f,            0.0,       false, false},
    {StepMidi,          0.0f,            0.0,       false, false},
};
// clang-format on

int startupUnitCount(StartupStepId id) {
    switch (id) {
    case StepCompile: return SymbolCount;
    case StepLink: return ProgramCount;
    case StepSong: return blockCount;
    default: return 1;
    }
}

void runStartupUnit(StartupStepId id, int unit) {
    switch (id) {
    case StepLoadingScreen: linkLoadingScreen(); break;
    case StepRenderTargets: createSceneFramebuffer(); break;
    case StepCompile: compileSymbol(symbolTable[unit]); break;
    // Program 0 is linked a second time here; the loading screen uses the new object.
    case StepLink: linkProgram(programTable[unit], symbolTable); break;
    case StepFont: uploadFontTexture(); break;
    // The final pass draws into the window's back buffer, which the loading screen
    // clears and covers before the swap.
    case StepWarmUp: warmUpFrame(0); break;
    case StepMusicSetUp: initSfxRenderer(); break;
    case StepSong: renderSongBlock(unit); break;
    case StepAudio: openWaveOut(); break;
    // Last, so that no MIDI callback runs while loading.
    case StepMidi: openMidiControllers(); break;
    case StartupStepCount: break;
    }
}

void finishStartupStep(StartupStepId id) {
    switch (id) {
    case StepCompile:
        for (const ShaderSymbol &symbol : symbolTable)
            if (symbol.compileStatus != 1)
                logPrintf("    Compiler Error. Log:\n%s\n\n", symbol.log);
        break;
    case StepLink:
        for (const ShaderProgram &program : programTable)
            if (program.linkStatus != 1) logPrintf("    Linker Error. Log:\n%s\n\n", program.log);
        break;
    case StepSong: glUseProgram(0); break;
    default: break;
    }
}

void runStartupStep(StartupStepId id) {
    runStartupStep(id, [](const StartupStep &, int, int) { return true; });
}

void remakeGlObjects() {
    // The shader objects went with the context; compiling skips a symbol that has one.
    for (ShaderSymbol &symbol : symbolTable) {
        free(symbol.log);
        symbol = {0, symbol.stage, symbol.source, 0, 0, nullptr};
    }
    for (const StartupStep &row : startupSteps)
        if (row.remade) runStartupStep(row.id);
}
