// Headless display: SDL's offscreen video driver gives a compatibility GL context on the
// system's GL (llvmpipe here) through EGL, with no screen or X server. There are no
// display modes and no events; the "window" is a hidden surface that only holds the
// context, and what is drawn goes into framebuffers of the caller's own.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

static SDL_Window *surface = nullptr;

const char *platformOpenDisplay() {
    static char problem[512];
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // unless the caller chose another driver
    // Without SDL's handlers a SIGINT or a timeout's SIGTERM reaches the program's own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        snprintf(problem, sizeof problem, "cannot start SDL video: %s", SDL_GetError());
        return problem;
    }
    return nullptr;
}

// No screen, so no mode to switch to.
int platformEnumDisplayMode(int, PlatformDisplayMode *) { return 0; }
int platformDefaultDisplayMode(PlatformDisplayMode *) { return 0; }

void platformCreateDemoWindow(PlatformInstance, const char *title, int width, int height, int) {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    surface = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

// A context that cannot be made leaves none current, which the GL check names.
void platformCreateGlContext() {
    if (!surface) return;
    SDL_GLContext context = SDL_GL_CreateContext(surface);
    if (context) SDL_GL_MakeCurrent(surface, context);
}

void *platformGetGlProcAddress(const char *name) { return SDL_GL_GetProcAddress(name); }

// A desktop GL context is never taken away.
PlatformGlContext platformGlContextState() { return GlContextCurrent; }

void platformShowCursor(int) {}

// Nothing is shown, so nothing is swapped.
void platformSwapBuffers() {}

int platformPumpEvents() { return 1; }
