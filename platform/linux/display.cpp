// Linux display: SDL2 for the modes, the borderless full-screen window, the
// compatibility GL context and the events of the demo window.
#include <cstdio>
#include <cstdlib>

#include "platform/linux/backend.h"
#include "platform/platform.h"

SDL_Window *sdlDemoWindow = nullptr;
static SDL_GLContext sdlGlContext = nullptr;

int sdlInitVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return 0;
    // SDL would turn Ctrl+C and SIGTERM into a quit event that nobody reads while the
    // settings window is up; left alone they end the process at once, as they should.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click counts even when it gives the window the focus. SDL drops a click read
    // within 10 ms of the focus event, and both are read in one go when they waited
    // while the loading drew: the right button must end the demo then too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    return SDL_InitSubSystem(SDL_INIT_VIDEO);
}

const char *platformOpenDisplay() {
    static char problem[512];
    const char *driver = getenv("SDL_VIDEODRIVER");
    bool headlessDriver = driver && (SDL_strcasecmp(driver, "offscreen") == 0 ||
                                     SDL_strcasecmp(driver, "dummy") == 0);
    if (!headlessDriver && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
        return "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    if (sdlInitVideo() != 0) {
        snprintf(problem, sizeof problem, "the display cannot be opened (%s)", SDL_GetError());
        return problem;
    }
    if (!gtkInitSettings()) return "the display cannot be opened for the settings window";
    return nullptr;
}

int platformEnumDisplayMode(int modeNumber, PlatformDisplayMode *mode) {
    if (sdlInitVideo() != 0) return 0;
    if (modeNumber < 0 || modeNumber >= SDL_GetNumDisplayModes(0)) return 0;
    SDL_DisplayMode displayMode;
    if (SDL_GetDisplayMode(0, modeNumber, &displayMode) != 0) return 0;
    mode->width = displayMode.w;
    mode->height = displayMode.h;
    mode->refreshRate = displayMode.refresh_rate;
    return 1;
}

// The desktop's default is the shared one: 1280 x 720 at 60 Hz where the system lists it.
int platformDefaultDisplayMode(PlatformDisplayMode *) { return 0; }

void platformCreateDemoWindow(PlatformInstance, const char *title, int width, int height,
                              int refreshRate) {
    sdlInitVideo();
    // The pixel format is chosen with the window, so the context's attributes go first.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);

    sdlDemoWindow = SDL_CreateWindow(
        title, 0, 0, width, height,
        SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
    if (!sdlDemoWindow) return;
    SDL_DisplayMode mode = {SDL_PIXELFORMAT_UNKNOWN, width, height, refreshRate, nullptr};
    // A failed switch leaves the window at the chosen size in the current mode.
    if (SDL_SetWindowDisplayMode(sdlDemoWindow, &mode) == 0)
        SDL_SetWindowFullscreen(sdlDemoWindow, SDL_WINDOW_FULLSCREEN);
    SDL_ShowWindow(sdlDemoWindow);
}

void platformCreateGlContext() {
    if (!sdlDemoWindow) return;
    sdlGlContext = SDL_GL_CreateContext(sdlDemoWindow);
    if (!sdlGlContext) return;
    SDL_GL_MakeCurrent(sdlDemoWindow, sdlGlContext);
    SDL_GL_SetSwapInterval(1);
}

void *platformGetGlProcAddress(const char *name) { return SDL_GL_GetProcAddress(name); }

// A desktop GL context is never taken away.
PlatformGlContext platformGlContextState() { return GlContextCurrent; }

void platformShowCursor(int visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

void platformSwapBuffers() {
    if (sdlDemoWindow) SDL_GL_SwapWindow(sdlDemoWindow);
}

static PlatformKey platformKeyOf(SDL_Keycode key) {
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyReturn;
    case SDLK_ESCAPE: return KeyEscape;
    case SDLK_SPACE: return KeySpace;
    case SDLK_LEFT: return KeyLeft;
    case SDLK_RIGHT: return KeyRight;
    case SDLK_PAGEUP: return KeyPageUp;
    case SDLK_PAGEDOWN: return KeyPageDown;
    case SDLK_HOME: return KeyHome;
    case SDLK_l: return KeyL;
    case SDLK_COMMA: return KeyComma;
    case SDLK_PERIOD: return KeyPeriod;
    default: return KeyOther;
    }
}

int platformPumpEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        PlatformMessage message = {};
        switch (event.type) {
        case SDL_QUIT: return 0;
        case SDL_KEYDOWN:  // auto-repeats included: they toggle again like fresh presses
            message.kind = MessageKeyDown;
            message.key = platformKeyOf(event.key.keysym.sym);
            demoWindowProc(message);
            break;
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_RIGHT) break;
            message.kind = MessageRightButtonDown;
            demoWindowProc(message);
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event != SDL_WINDOWEVENT_CLOSE) break;
            message.kind = MessageClose;
            demoWindowProc(message);
            break;
        default: break;
        }
    }
    return 1;
}
