// One frame of the demo: the scene of the time's interval, two post-processing
// passes and the final pass, from the demo time alone.
#pragma once

#include <cstdint>

// The demo time of the frame being rendered, seconds.
extern double frameTime;

// Renders the frame for demo time (seconds) into target (a framebuffer name of the
// display size; 0 is the window's back buffer); showDebugInfo 1 draws the debug
// display of the final pass.
void renderFrame(double time, uint32_t target, int showDebugInfo);
