// The main loop swaps first, so the frame rendered in one turn becomes visible at
// the start of the next. Until the scenes are plugged in, each frame is cleared to black.
#include "timeline/mainloop.h"

#include "launcher/demowindow.h"
#include "launcher/gl.h"
#include "launcher/settings.h"

void runMainLoop() {
    while (swapAndPoll()) {
        glViewport(0, 0, demoSettings.width, demoSettings.height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
}
