// The scene table: the ten intervals of the timeline, each with the name the Scene
// box shows, the time it starts and the scene program it draws; and the start of
// playback at a chosen scene.
#pragma once

#include "base/constants.h"

struct SceneInterval {
    const char *name;  // as listed in the settings window's Scene box
    double startTime;  // seconds of demo time
    int program;       // ShaderProgramId of the scene drawn
};

extern const SceneInterval sceneTable[SceneCount];

// The interval of time: the last one whose start is not after it (0 before the first start).
int sceneInterval(double time);

// The interval named name exactly, or -1.
int findScene(const char *name);

// Starts playback at the start of scene index (0 to 9); any other index is logged
// and playback does not start.
void applySceneOverride(int index);
