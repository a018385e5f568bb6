// The headless context: a hidden window only to own the compatibility context; every
// entry point then comes from the one table of base/gl.h.
#include "offline/headless.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "base/gl.h"
#include "shaders/fonttexture.h"
#include "shaders/shadertables.h"
#include "timeline/sceneframebuffer.h"

const char *openHeadlessGlContext(const char *title) {
    static char problem[512];
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    // Without SDL's handlers a SIGINT or a timeout's SIGTERM reaches the program's own.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        snprintf(problem, sizeof problem, "cannot start SDL video: %s", SDL_GetError());
        return problem;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window *window =
        SDL_CreateWindow(title, 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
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
        snprintf(problem, sizeof problem, "this OpenGL cannot run the shaders; it needs %s",
                 missing);
        return problem;
    }
    return nullptr;
}

const char *buildDemoPasses() {
    static char problem[4096];
    for (ShaderSymbol &symbol : symbolTable) compileSymbol(symbol);
    for (ShaderProgram &program : programTable) linkProgram(program, symbolTable);
    for (int p = 0; p < ProgramCount; p++)
        if (programTable[p].linkStatus != 1) {
            snprintf(problem, sizeof problem, "program %d does not link:\n%s", p,
                     programTable[p].log);
            return problem;
        }
    uploadFontTexture();
    createSceneFramebuffer();
    return nullptr;
}

uint32_t createPictureFramebuffer(int width, int height) {
    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // A tool entry point: the table holds it whenever the context offers it.
    if (!glCheckFramebufferStatus ||
        glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        return 0;
    glViewport(0, 0, width, height);
    return framebuffer;
}
