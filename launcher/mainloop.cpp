// The main loop swaps first, so the frame rendered in one turn becomes visible at
// the start of the next (the first turn shows the last loading-screen frame); then it
// reads the clock from the audio position once and renders the frame for it. There
// is no frame-rate limit: the swap paces the loop.
#include "launcher/mainloop.h"

#include "launcher/demowindow.h"
#include "launcher/live.h"
#include "launcher/livesong.h"
#include "music/audio.h"
#include "platform/platform.h"
#include "timeline/frame.h"

void runMainLoop() {
    while (swapAndPoll()) {
        demoClock.currentTime = readDemoClock();
        if (liveMode) {
            pollLiveSources();
            liveClockTurn();
            stepLiveSong();
        }
        // The end of the demo: a time of exactly the end is still shown.
        if (demoClock.currentTime > demoClock.endTime) platformExitProcess(0);
        renderFrame(demoClock.currentTime, 0, showDebugInfo);
        if (liveMode) drawLiveMarker();
    }
}
