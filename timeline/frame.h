// One frame of the demo: the scene of the time's interval, two post-processing
// passes and the final pass, from the demo time alone.
#pragma once

#include <cstdint>

// The demo time of the frame being rendered, seconds.
extern double frameTime;

// The scene program drawn in each of the ten intervals of sceneStartTimes.
extern const int sceneIntervalPrograms[10];

// The interval of time: the last one whose start is not after it (0 before the first start).
int sceneInterval(double time);

// Renders the frame for demo time (seconds) into target (a framebuffer name of the
// display size; 0 is the window's back buffer).
void renderFrame(double time, uint32_t target);
