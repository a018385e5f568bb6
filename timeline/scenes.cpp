// The interval of a time, a scene by its name, and playback from a scene's start.
#include "timeline/scenes.h"

#include <cstring>

#include "base/constants.h"
#include "base/log.h"
#include "music/audio.h"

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
