// Linux process end: nothing is cleaned up, except that a switched display mode is
// given back, which Windows does by itself when a full-screen process ends.
#include <unistd.h>
#include <cstdio>

#include "platform/linux/backend.h"
#include "platform/platform.h"

void platformShowError(const char *) {}

void platformExitProcess(int code) {
    fflush(stdout);
    fflush(stderr);
    if (sdlDemoWindow) SDL_SetWindowFullscreen(sdlDemoWindow, 0);
    _exit(code);
}
