// The full-screen demo window: its creation with the GL context, its keys, and the
// buffer swap with the message pump.
#pragma once

#include "platform/platform.h"

// Flag toggled by the Enter key: 1 shows the debug display of the final pass.
extern int showDebugInfo;

extern const char *const demoWindowTitle;

// Opens the window at (0, 0) with the chosen mode's size and switches the display to it.
void createDemoWindow(PlatformInstance instance);

// Creates the legacy GL context on the demo window and makes it current.
void createGlContext();

// Swaps the buffers and hands the queued events to demoWindowProc: 0 when the quit
// message was taken, 1 otherwise.
int swapAndPoll();
