// Benchmark: the cost of a demo frame on this machine's GL. For one moment of each of
// the ten scene intervals it prints the milliseconds of each pass (the scene and the
// three passes over it) at the chosen size, then the share of a frame that is not
// shader execution: the same frames rendered 1 x 1 pixel, where only the fixed work
// (state changes, uploads, draw calls, the driver's per-draw cost) is left.
// Run: build/linux/bench-frame [WxH, default 640x360] [frames per moment, default 5]
#include <chrono>
#include <cstdio>

#include "base/gl.h"
#include "base/settings.h"
#include "offline/headless.h"
#include "timeline/frame.h"
#include "timeline/sceneframebuffer.h"
#include "timeline/scenes.h"

static const double moments[10] = {20, 45, 80, 105, 135, 147.5, 153, 159, 165, 178};
static const char *const passNames[4] = {"scene", "post 1", "post 2", "final"};

// Each pass begins by binding its target: the bench times from one bind to the next,
// waiting for the GL to finish at each, so the time of a pass is its own.
static PFNGLBINDFRAMEBUFFERPROC realBindFramebuffer;
static std::chrono::steady_clock::time_point passStart;
static int pass = -1;
static double passMilliseconds[4];

static double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

static void endPass() {
    glFinish();
    if (pass >= 0 && pass < 4) passMilliseconds[pass] += millisecondsSince(passStart);
}

static void APIENTRY timedBindFramebuffer(GLenum target, GLuint framebuffer) {
    endPass();
    pass++;
    passStart = std::chrono::steady_clock::now();
    realBindFramebuffer(target, framebuffer);
}

// Renders the frame at each moment, times times; the mean milliseconds per frame.
static double frameMilliseconds(int times) {
    auto start = std::chrono::steady_clock::now();
    for (double moment : moments)
        for (int i = 0; i < times; i++) renderFrame(moment, 0, 0);
    glFinish();
    return millisecondsSince(start) / (10.0 * times);
}

int main(int argc, char **argv) {
    int width = 640, height = 360, times = 5;
    if ((argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2) ||
        (argc > 2 && sscanf(argv[2], "%d", &times) != 1) || width < 1 || height < 1 || times < 1) {
        fprintf(stderr, "usage: bench-frame [WxH] [frames per moment]\n");
        return 2;
    }
    if (const char *problem = openHeadlessGlContext("bench-frame")) {
        fprintf(stderr, "bench-frame: %s\n", problem);
        return 1;
    }
    demoSettings.fsaa = 36;
    demoSettings.width = width;
    demoSettings.height = height;
    if (const char *problem = buildDemoPasses()) {
        fprintf(stderr, "bench-frame: %s\n", problem);
        return 1;
    }
    // Warm up at full size: the first draw of each program compiles it.
    frameMilliseconds(1);

    printf("\n%-22s %9s %9s %9s %9s %9s   (%d x %d, FSAA 36, ms)\n", "moment", passNames[0],
           passNames[1], passNames[2], passNames[3], "frame", width, height);
    realBindFramebuffer = lf_glBindFramebuffer;
    lf_glBindFramebuffer = timedBindFramebuffer;
    double totals[4] = {};
    for (double moment : moments) {
        for (double &milliseconds : passMilliseconds) milliseconds = 0.0;
        for (int i = 0; i < times; i++) {
            pass = -1;
            renderFrame(moment, 0, 0);
            endPass();
        }
        double frame = 0.0;
        for (int p = 0; p < 4; p++) {
            passMilliseconds[p] /= times;
            totals[p] += passMilliseconds[p] / 10.0;
            frame += passMilliseconds[p];
        }
        printf("%6.1f s, program %2d    %9.2f %9.2f %9.2f %9.2f %9.2f\n", moment,
               sceneTable[sceneInterval(moment)].program, passMilliseconds[0], passMilliseconds[1],
               passMilliseconds[2], passMilliseconds[3], frame);
    }
    printf("%-22s %9.2f %9.2f %9.2f %9.2f %9.2f\n", "mean", totals[0], totals[1], totals[2],
           totals[3], totals[0] + totals[1] + totals[2] + totals[3]);
    lf_glBindFramebuffer = realBindFramebuffer;

    double full = frameMilliseconds(times);
    demoSettings.width = demoSettings.height = 1;
    createSceneFramebuffer();
    frameMilliseconds(1);
    double tiny = frameMilliseconds(times);
    printf("\nframe without waits between passes: %.2f ms at %d x %d, %.3f ms at 1 x 1\n", full,
           width, height, tiny);
    printf("share of the frame that is not shader execution: %.1f %%\n", 100.0 * tiny / full);
    return 0;
}
