// Windows console: a GUI program has none, so one is created and the C streams are
// reopened onto it. A failure only loses the log, so the results are not examined.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdio>

#include "platform/platform.h"

void platformOpenConsole() {
    AllocConsole();
    freopen("CONIN$", "r", stdin);
    freopen("CONOUT$", "w", stdout);
    freopen("CONOUT$", "w", stderr);
}
