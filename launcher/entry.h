// The demo's entry: runs the start-up steps in order and then the main loop.
#pragma once

#include "platform/platform.h"

// Returns the process exit code.
int demoEntry(PlatformInstance instance);
