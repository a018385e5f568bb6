// Fake display: scripted modes, events and GL context; the demo window is only recorded.
// The fake also answers glGetString, which the demo links from the system's GL library,
// for the scripted context.
#include <GL/gl.h>
#include <GL/glext.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "platform/fake/fake.h"

const char *platformOpenDisplay() {
    recordFakeCall("platformOpenDisplay");
    return fakePlatform.displayProblem;
}

int platformEnumDisplayMode(int modeNumber, PlatformDisplayMode *mode) {
    recordFakeCall("platformEnumDisplayMode");
    if (modeNumber < 0 || modeNumber >= (int)fakePlatform.modes.size()) return 0;
    *mode = fakePlatform.modes[modeNumber];
    return 1;
}

int platformDefaultDisplayMode(PlatformDisplayMode *mode) {
    recordFakeCall("platformDefaultDisplayMode");
    if (fakePlatform.defaultModeLimit.width <= 0) return 0;
    *mode = fakePlatform.defaultModeLimit;
    return 1;
}

void platformCreateDemoWindow(PlatformInstance, const char *title, int width, int height,
                              int refreshRate) {
    char call[256];
    snprintf(call, sizeof call, "platformCreateDemoWindow \"%s\" %d x %d at %d Hz", title, width,
             height, refreshRate);
    recordFakeCall(call);
    fakePlatform.demoWindow = {title, width, height, refreshRate};
}

void platformCreateGlContext() {
    recordFakeCall("platformCreateGlContext");
    fakePlatform.glContextCurrent = fakePlatform.glVersion != nullptr;
}

extern "C" const GLubyte *GLAPIENTRY glGetString(GLenum name) {
    if (!fakePlatform.glContextCurrent) return nullptr;
    if (name == GL_VERSION) return (const GLubyte *)fakePlatform.glVersion;
    if (name == GL_SHADING_LANGUAGE_VERSION) return (const GLubyte *)fakePlatform.glslVersion;
    return nullptr;
}

// Every entry point of the scripted context: it records the call and ends the process, as
// the fake has no GL to draw with. Whatever the entry point's type, its arguments are
// never read and it never returns.
static void GLAPIENTRY fakeGlEntryPoint() {
    recordFakeCall("a GL entry point");
    fflush(stdout);
    _exit(fakeGlCallExitCode);
}

void *platformGetGlProcAddress(const char *name) {
    recordFakeCall(std::string("platformGetGlProcAddress ") + name);
    const std::vector<std::string> &missing = fakePlatform.glMissingEntryPoints;
    if (!fakePlatform.glContextCurrent ||
        std::find(missing.begin(), missing.end(), name) != missing.end())
        return nullptr;
    return (void *)fakeGlEntryPoint;
}

// The fake's context is never taken away.
PlatformGlContext platformGlContextState() { return GlContextCurrent; }

void platformShowCursor(int visible) {
    recordFakeCall("platformShowCursor " + std::to_string(visible));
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
