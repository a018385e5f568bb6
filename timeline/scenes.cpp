// The start times are the single-precision numbers nearest to the rounded times,
// held as doubles, so the seek and the interval test agree exactly.
#include "timeline/scenes.h"

#include <cstring>

#include "base/log.h"
#include "music/audio.h"
#include "shaders/shadertables.h"

// clang-format off
const SceneInterval sceneTable[SceneCount] = {
    // name                  start (s)            program
    {"Forest Mountains",     0.0,                 ForestMountainsProgram},  // 0
    {"Forest Inside",        30.959999084472656,  ForestInsideProgram},     // 1
    {"Branch",               67.73999786376953,   BranchProgram},           // 2
    {"Mountains",            92.9000015258789,    MountainsProgram},        // 3
    {"Greetings",            123.2699966430664,   GreetingsProgram},        // 4
    {"Flowers",              144.82000732421875,  FlowersProgram},          // 5
    {"Forest Mountains II",  150.3000030517578,   ForestMountainsProgram},  // 6
    {"Forest Inside II",     155.83999633789062,  ForestInsideProgram},     // 7
    {"Branch II",            162.8699951171875,   BranchProgram},           // 8
    {"Mountains II",         167.44000244140625,  MountainsProgram},        // 9
};
// clang-format on

int sceneInterval(double time) {
    for (int k = 1; k < SceneCount; k++)
        if (time < sceneTable[k].startTime) return k - 1;
    return SceneCount - 1;
}

int findScene(const char *name) {
    for (int k = 0; k < SceneCount; k++)
        if (!strcmp(name, sceneTable[k].name)) return k;
    return -1;
}

void applySceneOverride(int index) {
    if ((unsigned)index >= (unsigned)SceneCount) {
        logPrintf("Midi scene override failed - index out of bounds: %d", index);
        return;
    }
    seekAudio(sceneTable[index].startTime, DemoLength);
}
