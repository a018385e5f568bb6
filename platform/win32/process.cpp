// Windows process end: a message box for fatal errors, since the console closes with
// the process, and ExitProcess, which leaves the display mode, devices and GL
// context to the system.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

#include "platform/platform.h"

void platformShowError(const char *message) {
    MessageBoxA(NULL, message, "Lumenfalls", MB_OK | MB_ICONERROR);
}

void platformExitProcess(int code) {
    fflush(stdout);
    fflush(stderr);
    ExitProcess((UINT)code);
}
