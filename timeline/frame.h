// One frame of the demo: the scene of the time's interval, two post-processing
// passes and the final pass, from the demo time alone; and the same passes drawn once
// ahead of time, so that the first frame of a scene does not wait for its compile.
#pragma once

#include <cstdint>

// The demo time of the frame being rendered, seconds.
extern double frameTime;

// Renders the frame for demo time (seconds) into target (a framebuffer name of the
// display size; 0 is the window's back buffer); showDebugInfo 1 draws the debug
// display of the final pass.
void renderFrame(double time, uint32_t target, int showDebugInfo);

// Draws the passes of the first frame of every scene program once, into a 4 x 4 pixel
// viewport of the same targets (the final pass into target) with the same uniforms and
// textures, so that a driver that compiles a program at its first draw does it now and
// not at the scene change. Leaves the 4 x 4 viewport set and frameTime as it was.
void warmUpFrame(uint32_t target);
