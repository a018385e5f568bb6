// Start-up in order: console, display modes, settings window, summary, demo window
// with its GL context, the loading sequence, playback from the chosen scene, then
// the main loop.
#include "base/constants.h"
#include "base/gl.h"
#include "base/log.h"
#include "launcher/demowindow.h"
#include "launcher/displaymodes.h"
#include "launcher/live.h"
#include "launcher/loading.h"
#include "launcher/mainloop.h"
#include "launcher/settingswindow.h"
#include "music/audio.h"
#include "platform/platform.h"
#include "timeline/scenes.h"

// Returns readDemoArguments' code when it refuses an argument, else 0 once the main loop returns.
int demoEntry(PlatformInstance instance, int argumentCount, char **arguments) {
    int refused = readDemoArguments(argumentCount, arguments);
    // readDemoArguments gives -1 when every argument was taken and 2 for an unknown one, ending
    // before any window opens.
    if (refused >= 0) return refused;
    platformOpenConsole();
    if (const char *problem = platformOpenDisplay()) fatalError("%s", problem);

    enumerateDisplayModes();
    // Needed because demoSettings.modeIndex indexes this list just below.
    if (displayModeList.count == 0) fatalError("the system reports no display mode");

    runSettingsDialog(instance);
    // The chosen size is copied before createDemoWindow reads demoSettings.width and height.
    demoSettings.width = displayModeList.widths[demoSettings.modeIndex];
    demoSettings.height = displayModeList.heights[demoSettings.modeIndex];
    printSettingsSummary();

    createDemoWindow(instance);
    createGlContext();
    // Entry points are fetched only once createGlContext has made the context current.
    loadGlEntryPoints();
    if (const char *missing = missingGlFeature()) fatalError("it needs %s", missing);
    platformShowCursor(0);

    // startLiveMode points each symbol's source at the tree's spliced text before the loading
    // sequence runs.
    if (liveMode) startLiveMode();
    runLoadingSequence();
    // A start time of zero or more seeks the audio there; a negative one defers to the start
    // scene.
    if (demoSettings.startTime >= 0.0)
        seekAudio(demoSettings.startTime, DemoLength);
    else
        applySceneOverride(demoSettings.startScene);
    runMainLoop();
    return 0;
}
