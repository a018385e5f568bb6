// The full-screen demo window: its keys, the buffer swap with the message pump, and
// the one quad that every render pass draws.
#pragma once

#include "platform/platform.h"

// Flag toggled by the Enter key: 1 shows the debug display of the final pass.
extern int showDebugInfo;

extern const char *const demoWindowTitle;

// Opens the window at (0, 0) with the chosen mode's size and switches the display to it.
void createDemoWindow(PlatformInstance instance);

// Swaps the buffers and hands the queued events to demoWindowProc: 0 when the quit
// message was taken, 1 otherwise.
int swapAndPoll();

// One quad over the whole viewport with the current program and state.
void drawFullscreenQuad();
