// The main loop: one frame per turn until the quit message arrives.
#pragma once

void runMainLoop();
