// The start times are the single-precision numbers nearest to the rounded times,
// held as doubles, so the seek and the interval test agree exactly.
#include "timeline/scenetimeline.h"

#include "launcher/log.h"
#include "music/audio.h"

// clang-format off
const double sceneStartTimes[10] = {
    0.0,                 // 0 Forest Mountains
    30.959999084472656,  // 1 Forest Inside
    67.73999786376953,   // 2 Branch
    92.9000015258789,    // 3 Mountains
    123.2699966430664,   // 4 Greetings
    144.82000732421875,  // 5 Flowers
    150.3000030517578,   // 6 Forest Mountains II
    155.83999633789062,  // 7 Forest Inside II
    162.8699951171875,   // 8 Branch II
    167.44000244140625,  // 9 Mountains II
};
// clang-format on

const double demoLength = 188.0;

void applySceneOverride(int index) {
    if ((unsigned)index >= 10u) {
        logPrintf("Midi scene override failed - index out of bounds: %d", index);
        return;
    }
    seekAudio(sceneStartTimes[index], demoLength);
}
