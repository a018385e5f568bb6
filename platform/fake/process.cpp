// Fake process end: really ends the process, so tests check it with death tests.
#include <unistd.h>

#include <cstdio>

#include "platform/fake/fake.h"

void platformShowError(const char *message) {
    recordFakeCall(std::string("platformShowError ") + message);
    fakePlatform.errors.push_back(message);
}

void platformExitProcess(int code) {
    recordFakeCall("platformExitProcess " + std::to_string(code));
    fflush(stdout);
    fflush(stderr);
    _exit(code);
}
