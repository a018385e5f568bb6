// Benchmark: the stall at a scene change. Renders the whole timeline headless at a
// small size, frame after frame at a fixed step of demo time, without and with the
// loading sequence's warm-up draw, each run in a fresh process with the shader cache
// off, and prints for every scene the time of its first frame against the median frame
// of the scene: a driver that compiles a program at its first draw shows it there.
// With several runs each figure is the median of the runs' figures.
// Run: build/linux/bench-scenechange [WxH, default 160x90] [step in seconds, default 0.5]
//                                    [runs of each kind, default 1]
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "base/constants.h"
#include "base/gl.h"
#include "base/settings.h"
#include "offline/headless.h"
#include "timeline/frame.h"
#include "timeline/scenes.h"

// What one run reports for each interval of the timeline, in milliseconds: wall-clock
// time, and the processor time of all the process's threads, which a busy machine
// does not inflate by running other work in between.
enum Clock { WallClock, ProcessorTime, ClockCount };

struct SceneFigures {
    double firstFrame[ClockCount];
    double medianFrame[ClockCount];
    int frames;
};

struct RunFigures {
    double warmUp[ClockCount];  // the warm-up draw, 0 when there was none
    SceneFigures scenes[SceneCount];
};

static void readClocks(double milliseconds[ClockCount]) {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    milliseconds[WallClock] = now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    milliseconds[ProcessorTime] = now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

// Milliseconds on each clock since start, which readClocks filled.
static void measureSince(const double start[ClockCount], double elapsed[ClockCount]) {
    readClocks(elapsed);
    for (int c = 0; c < ClockCount; c++) elapsed[c] -= start[c];
}

static double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// One run through the timeline in this process; null on success, else what went wrong.
static const char *runTimeline(bool warmUp, double step, RunFigures &figures) {
    if (const char *problem = openHeadlessGlContext("bench-scenechange")) return problem;
    if (const char *problem = buildDemoPasses()) return problem;
    figures = RunFigures();
    double start[ClockCount], elapsed[ClockCount];
    if (warmUp) {
        readClocks(start);
        warmUpFrame(0);
        glFinish();
        measureSince(start, figures.warmUp);
    }
    std::vector<double> frames[SceneCount][ClockCount];
    for (int i = 0; i * step <= DemoLength; i++) {
        double time = i * step;
        readClocks(start);
        renderFrame(time, 0, 0);
        glFinish();
        measureSince(start, elapsed);
        for (int c = 0; c < ClockCount; c++) frames[sceneInterval(time)][c].push_back(elapsed[c]);
    }
    for (int k = 0; k < SceneCount; k++) {
        SceneFigures &scene = figures.scenes[k];
        scene.frames = (int)frames[k][WallClock].size();
        if (scene.frames == 0) continue;
        for (int c = 0; c < ClockCount; c++) {
            scene.firstFrame[c] = frames[k][c].front();
            scene.medianFrame[c] = median(frames[k][c]);
        }
    }
    return nullptr;
}

// Each figure the median of the runs' figures.
static RunFigures medianRun(const std::vector<RunFigures> &runs) {
    RunFigures result = runs[0];
    for (int c = 0; c < ClockCount; c++) {
        std::vector<double> values;
        for (const RunFigures &run : runs) values.push_back(run.warmUp[c]);
        result.warmUp[c] = median(values);
        for (int k = 0; k < SceneCount; k++) {
            std::vector<double> firsts, medians;
            for (const RunFigures &run : runs) {
                firsts.push_back(run.scenes[k].firstFrame[c]);
                medians.push_back(run.scenes[k].medianFrame[c]);
            }
            result.scenes[k].firstFrame[c] = median(firsts);
            result.scenes[k].medianFrame[c] = median(medians);
        }
    }
    return result;
}

// Runs the timeline in a child process, so that each run starts with no program
// compiled; its figures come back through a pipe. False when the run failed.
static bool runInChild(bool warmUp, double step, bool quiet, RunFigures &figures) {
    int channel[2];
    if (pipe(channel) != 0) return false;
    fflush(stdout);
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(channel[0]);
        if (quiet && !freopen("/dev/null", "w", stdout)) _exit(1);
        RunFigures result;
        if (const char *problem = runTimeline(warmUp, step, result)) {
            fprintf(stderr, "bench-scenechange: %s\n", problem);
            _exit(1);
        }
        fflush(stdout);
        _exit(write(channel[1], &result, sizeof result) == (ssize_t)sizeof result ? 0 : 1);
    }
    close(channel[1]);
    ssize_t got = read(channel[0], &figures, sizeof figures);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got == (ssize_t)sizeof figures && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

int main(int argc, char **argv) {
    int width = 160, height = 90;
    double step = 0.5;  // seconds of demo time between frames
    int runs = 1;
    if ((argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2) ||
        (argc > 2 && sscanf(argv[2], "%lf", &step) != 1) ||
        (argc > 3 && sscanf(argv[3], "%d", &runs) != 1) || width < 4 || height < 4 || step <= 0.0 ||
        runs < 1) {
        fprintf(stderr, "usage: bench-scenechange [WxH] [step in seconds] [runs]\n");
        return 2;
    }
    // Cold starts: no compiled code from an earlier run.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    demoSettings.fsaa = 36;
    demoSettings.width = width;
    demoSettings.height = height;

    // Runs without and with the warm-up take turns, so that a busy spell of the machine
    // falls on both kinds alike.
    std::vector<RunFigures> coldRuns(runs), warmRuns(runs);
    for (int r = 0; r < runs; r++)
        if (!runInChild(false, step, r > 0, coldRuns[r]) ||
            !runInChild(true, step, true, warmRuns[r])) {
            fprintf(stderr, "bench-scenechange: a run through the timeline failed\n");
            return 1;
        }
    RunFigures before = medianRun(coldRuns), after = medianRun(warmRuns);

    printf(
        "\n%d x %d, FSAA 36, a frame every %g s of demo time, %d run%s of each kind; "
        "milliseconds\n",
        width, height, step, runs, runs > 1 ? "s" : "");
    double worst[ClockCount] = {};
    static const char *const clockNames[ClockCount] = {"wall-clock time",
                                                       "processor time, all threads"};
    for (int c = 0; c < ClockCount; c++) {
        printf("\n%s\n%-31s %7s   %21s   %21s\n", clockNames[c], "", "", "without warm-up",
               "with warm-up");
        printf("%-31s %7s   %6s %7s %6s   %6s %7s %6s\n", "scene (start, s)", "program", "first",
               "median", "ratio", "first", "median", "ratio");
        for (int k = 0; k < SceneCount; k++) {
            const SceneFigures &cold = before.scenes[k], &warm = after.scenes[k];
            if (cold.frames == 0 || warm.frames == 0) continue;
            double coldRatio = cold.firstFrame[c] / cold.medianFrame[c];
            double warmRatio = warm.firstFrame[c] / warm.medianFrame[c];
            // The first scene's first frame is the start of the demo, not a change.
            if (k > 0) worst[c] = std::max(worst[c], warmRatio);
            char label[64];
            snprintf(label, sizeof label, "%s%s (%.2f)", k == 0 ? "start: " : "",
                     sceneTable[k].name, sceneTable[k].startTime);
            printf("%-31s %7d   %6.1f %7.1f %6.2f   %6.1f %7.1f %6.2f\n", label,
                   sceneTable[k].program, cold.firstFrame[c], cold.medianFrame[c], coldRatio,
                   warm.firstFrame[c], warm.medianFrame[c], warmRatio);
        }
    }
    printf("\nwarm-up draw during loading: %.0f ms (%.0f ms of processor time)\n",
           after.warmUp[WallClock], after.warmUp[ProcessorTime]);
    printf(
        "largest first frame / median at a scene change, with warm-up: %.2f wall-clock, %.2f "
        "processor time (goal: 1.5 at most)\n",
        worst[WallClock], worst[ProcessorTime]);
    return 0;
}
