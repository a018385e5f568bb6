// Headless console: standard output as it is (a terminal, a file or a pipe), line by line.
#include <cstdio>

#include "platform/platform.h"

void platformOpenConsole() { setvbuf(stdout, nullptr, _IOLBF, 0); }
