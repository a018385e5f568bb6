// Headless process end: the log is all there is to show an error in; nothing is cleaned up.
#include <unistd.h>

#include <cstdio>

#include "platform/platform.h"

void platformShowError(const char *) {}

void platformExitProcess(int code) {
    fflush(stdout);
    fflush(stderr);
    _exit(code);
}
