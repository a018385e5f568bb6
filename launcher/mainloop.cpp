// The main loop swaps first, so the frame rendered in one turn becomes visible at
// the start of the next (the first turn shows the last loading-screen frame); then it
// reads the clock from the audio position once and renders the frame for it. There
// is no frame-rate limit: the swap paces the loop. A lost GL context holds the picture
// back until it is back and made again.
#include "launcher/mainloop.h"

#include "base/log.h"
#include "launcher/demowindow.h"
#include "launcher/live.h"
#include "launcher/livesong.h"
#include "launcher/startup.h"
#include "music/audio.h"
#include "platform/platform.h"
#include "timeline/frame.h"

// Whether the GL context is lost, as last seen (its loss is logged once).
static bool glContextLost = false;

// Whether the frame can be drawn. A lost GL context draws nothing until it is back, and
// then the start-up's steps make its objects again; the clock, the sound's, goes on.
static bool glContextUsable() {
    switch (platformGlContextState()) {
    case GlContextCurrent: return true;
    case GlContextLost:
        if (!glContextLost)
            logPrintf("Graphics context lost: the picture waits for it to come back.\n");
        glContextLost = true;
        return false;
    case GlContextRestored:
        glContextLost = false;
        remakeGlObjects();
        logPrintf("Graphics context back: programs, textures and render targets made again.\n");
        return true;
    case GlContextGone: stopWithError("the graphics context was lost and did not come back");
    }
    return false;
}

double demoMoment() {
    return demoClock.currentTime < demoClock.endTime ? demoClock.currentTime : 0.0;
}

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
        if (!glContextUsable()) continue;
        renderFrame(demoClock.currentTime, 0, showDebugInfo);
        if (liveMode) drawLiveMarker();
    }
}
