// Fake process end: really ends the process, so tests check it with death tests.
#include <cstdio>
#include <unistd.h>

#include "platform/fake/fake.h"

void platformShowError(const char *message) { fakePlatform.errors.push_back(message); }

void platformExitProcess(int code) {
    fflush(stdout);
    fflush(stderr);
    _exit(code);
}
