// The Windows process entry: a GUI-subsystem program, so the console for the log is
// opened by the demo itself rather than inherited from whoever started it.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstdlib>

#include "platform/platform.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    platformExitProcess(demoEntry(instance, __argc - 1, __argv + 1));
}
