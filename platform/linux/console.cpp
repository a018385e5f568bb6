// Linux: standard output is already the terminal (or the file or pipe it was sent to).
#include <cstdio>

#include "platform/platform.h"

void platformOpenConsole() { setvbuf(stdout, nullptr, _IOLBF, 0); }
