// Linux process end: nothing is cleaned up, except that a switched display mode is
// given back, which Windows does by itself when a full-screen process ends.
#include <cstdio>
#include <unistd.h>

#include "platform/platform.h"
#include "platform/linux/backend.h"

void platformShowError(const char *) {}

void platformExitProcess(int code) {
    fflush(stdout);
    fflush(stderr);
    if (sdlDemoWindow) SDL_SetWindowFullscreen(sdlDemoWindow, 0);
    _exit(code);
}
