// The main loop swaps first, so the frame rendered in one turn becomes visible at
// the start of the next; then it reads the clock from the audio position. Until the
// scenes are plugged in, each frame is cleared to black.
#include "timeline/mainloop.h"

#include "launcher/demowindow.h"
#include "launcher/gl.h"
#include "launcher/settings.h"
#include "music/audio.h"
#include "platform/platform.h"

void runMainLoop() {
    while (swapAndPoll()) {
        demoClock.currentTime = readDemoClock();
        // The end of the demo: a time of exactly the end is still shown.
        if (demoClock.currentTime > demoClock.endTime) platformExitProcess(0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, demoSettings.width, demoSettings.height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}
