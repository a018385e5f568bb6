// The headless context of the tools: a hidden window only to own the compatibility
// context; nothing is drawn into it.
#include "tools/headless.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "launcher/glcontext.h"

// The message lives in a static buffer, so each failure overwrites the last. The offscreen driver
// is only a default: an SDL_VIDEODRIVER already in the environment wins, since setenv does not
// overwrite it. SDL is told to leave signals alone, so Ctrl-C stops the tool at once.
const char *openHeadlessGlContext(const char *title) {
    static char problem[512];
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        snprintf(problem, sizeof problem, "cannot start SDL video: %s", SDL_GetError());
        return problem;
    }
    // Set before the window and context are created, since SDL applies it to the next context it
    // makes.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window *window = SDL_CreateWindow(title, 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) {
        snprintf(problem, sizeof problem, "cannot create a window: %s", SDL_GetError());
        return problem;
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) {
        snprintf(problem, sizeof problem, "cannot create an OpenGL context: %s", SDL_GetError());
        return problem;
    }
    SDL_GL_MakeCurrent(window, context);
    loadGlEntryPoints();
    printf("\n");
    if (const char *missing = missingGlFeature()) {
        snprintf(problem, sizeof problem, "this OpenGL cannot run the shaders; it needs %s", missing);
        return problem;
    }
    return nullptr;
}
