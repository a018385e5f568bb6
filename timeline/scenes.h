// The scene table: the intervals of the timeline, each with the name the Scene box
// shows, the time it starts and the scene program it draws, made from their rows in
// shaders/scenelist.def; and the start of playback at a chosen scene.
#pragma once

#include "shaders/shadertables.h"

struct SceneInterval {
    const char *name;  // as listed in the settings window's Scene box
    double startTime;  // seconds of demo time
    int program;       // ShaderProgramId of the scene drawn
};

inline constexpr SceneInterval sceneTable[] = {
#define INTERVAL(name, start, program) {name, start, program},
#include "shaders/scenelist.def"
};

// Intervals of the timeline, entries of the Scene box.
constexpr int SceneCount = sizeof sceneTable / sizeof sceneTable[0];
// Ten today, as the Scene box lists them; pinned so that the count changes only on purpose,
// with the tests that name the intervals.
static_assert(SceneCount == 10, "the timeline has ten intervals");

// The interval of time: the last one whose start is not after it (0 before the first start).
int sceneInterval(double time);

// The interval named name exactly, or -1.
int findScene(const char *name);

// Starts playback at the start of scene index (0 to SceneCount - 1); any other index is
// logged and playback does not start.
void applySceneOverride(int index);
