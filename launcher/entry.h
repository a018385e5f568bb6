// The demo's entry: runs the start-up steps in order and then the main loop.
#pragma once

#include "platform/platform.h"

// Returns the process exit code.
int demoEntry(PlatformInstance instance);

// Narrows the song that loading renders to the music blocks that overlap from to to
// (seconds); the rest of it stays silent. For tests on software renderers, where the
// whole song takes minutes. Called before demoEntry; the demo renders all of it.
void limitSongRender(double from, double to);
