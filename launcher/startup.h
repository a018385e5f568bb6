// The preparation between the GL context and the first frame as one ordered table of
// steps: the demo's loading runs all of them behind its loading screen, the offline
// program, the benchmarks and the tests run the ones they need, in their order.
#pragma once

enum StartupStepId {
    StepLoadingScreen,  // its program linked first, so that it shows at once
    StepRenderTargets,  // the scene and post framebuffers at the display size
    StepCompile,        // every shader symbol compiled, one unit each; then the failures logged
    StepLink,           // every program linked, one unit each; then the failures logged
    StepFont,           // the font texture
    StepWarmUp,         // every program of the frames drawn once, so that no scene waits later
    StepMusicSetUp,     // the music renderer: score, render target, sample buffer, shader
    StepSong,           // the song, one music block a unit: those that overlap the song span
    StepAudio,          // the audio device
    StepMidi,           // the MIDI controllers
    StartupStepCount
};

struct StartupStep {
    StartupStepId id;
    // The loading bar after each unit: barStep is added in single precision, barShare
    // divided by the unit count is added in double and the sum rounded back to single;
    // a loading-screen frame is drawn when barFrame is set.
    float barStep;
    double barShare;
    bool barFrame;
    // Made again, in this order, when a lost GL context comes back during play: the steps
    // whose GL objects the frames use. The song's samples stay in memory.
    bool remade;
};

// In the order the demo's loading runs them; row i is step i.
extern const StartupStep startupSteps[StartupStepCount];

// Units of work of the step, read when it starts: a symbol, a program or a music block
// each, else 1.
int startupUnitCount(StartupStepId id);

// Does unit number unit (0 to startupUnitCount(id) - 1) of the step.
void runStartupUnit(StartupStepId id, int unit);

// The step's closing work after its last unit: the compile and link failures logged;
// after the song, no program left selected for the main loop.
void finishStartupStep(StartupStepId id);

// Runs every unit of the step, each followed by progress(step, unit, units), then its
// closing work; progress returns false to stop the step there, and the result is false
// then. The work and the progress are called directly (progress a function or a lambda),
// never through a table of pointers: on the web a step or the loading bar may wait for
// the browser, and only direct calls can wait there (cmake/web.cmake).
template <typename Progress>
bool runStartupStep(StartupStepId id, Progress progress) {
    int units = startupUnitCount(id);
    for (int unit = 0; unit < units; unit++) {
        runStartupUnit(id, unit);
        if (!progress(startupSteps[id], unit, units)) return false;
    }
    finishStartupStep(id);
    return true;
}

// Runs the step without progress.
void runStartupStep(StartupStepId id);

// After a lost GL context has come back empty: every symbol is compiled again and the
// steps marked remade run again, in the table's order.
void remakeGlObjects();

// Narrows the song step to the music blocks that overlap the sample frames firstFrame
// to endFrame (the first one past the span); the other blocks stay silent. The demo
// renders from 0 to DemoLength seconds, which covers every block.
void limitSongFrames(double firstFrame, double endFrame);

// Whether the song step renders block (its sample frames overlap the span).
bool songBlockInSpan(int block);
