// The demo window's behaviour, shared by both systems: Enter toggles the debug
// display, Space pauses, Escape, the right button and closing the window end the demo.
#include "launcher/demowindow.h"

#include "base/settings.h"
#include "launcher/displaymodes.h"
#include "launcher/live.h"
#include "music/audio.h"

int showDebugInfo = 0;

const char *const demoWindowTitle = ":: Velomir :: GO - MAKE A DEMO ::";

void createDemoWindow(PlatformInstance instance) {
    platformCreateDemoWindow(instance, demoWindowTitle, demoSettings.width, demoSettings.height,
                             displayModeList.refreshRates[demoSettings.modeIndex]);
}

void createGlContext() { platformCreateGlContext(); }

int swapAndPoll() {
    platformSwapBuffers();
    return platformPumpEvents();
}

void demoWindowProc(const PlatformMessage &message) {
    switch (message.kind) {
    case MessageKeyDown:
        if (message.key == KeyReturn) showDebugInfo = showDebugInfo == 0 ? 1 : 0;
        if (message.key == KeyEscape) platformExitProcess(0);
        if (message.key == KeySpace) togglePause();
        liveKey(message.key);
        break;
    case MessageRightButtonDown: platformExitProcess(0);
    case MessageClose: platformExitProcess(0);
    default: break;
    }
}
