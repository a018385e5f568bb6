// Fake display: scripted modes and events; the demo window is only recorded.
#include "platform/fake/fake.h"

const char *platformOpenDisplay() {
    fakePlatform.calls.push_back("platformOpenDisplay");
    return fakePlatform.displayProblem;
}

int platformEnumDisplayMode(int modeNumber, PlatformDisplayMode *mode) {
    if (modeNumber < 0 || modeNumber >= (int)fakePlatform.modes.size()) return 0;
    *mode = fakePlatform.modes[modeNumber];
    return 1;
}

void platformCreateDemoWindow(PlatformInstance, const char *title, int width, int height,
                              int refreshRate) {
    fakePlatform.calls.push_back("platformCreateDemoWindow");
    fakePlatform.demoWindow = {title, width, height, refreshRate};
}

void platformCreateGlContext() { fakePlatform.calls.push_back("platformCreateGlContext"); }

void *platformGetGlProcAddress(const char *name) {
    fakePlatform.calls.push_back(std::string("platformGetGlProcAddress ") + name);
    return nullptr;
}

void platformShowCursor(int visible) {
    fakePlatform.calls.push_back("platformShowCursor");
    fakePlatform.cursorVisible = visible;
}

void platformSwapBuffers() { fakePlatform.swaps++; }

int platformPumpEvents() {
    std::vector<PlatformMessage> events;
    events.swap(fakePlatform.demoEvents);
    for (const PlatformMessage &event : events) demoWindowProc(event);
    if (fakePlatform.quitAfterPumps == 0) return 0;
    if (fakePlatform.quitAfterPumps > 0) fakePlatform.quitAfterPumps--;
    return 1;
}
