// Benchmark: the makers' mode's wait from a save to the first frame drawn with the new
// program. For each program it reads the sources from the source tree through the
// splicer, as the makers' mode does after a save, appends a comment line with a counter
// to the program's main source (a new text, so a new compile, with the same picture and
// cost), compiles it, links the programs that use it again and draws the first frame
// that shows the program, waiting for it: llvmpipe compiles the machine code at that
// draw. The next frame, drawn alike, is the frame's cost without that compile. Shader
// cache off; each run saves every program once in turn, and the figures are medians.
// Run: build/linux/bench-live [WxH, default 640x360] [runs, default 3]
//                             [FOLDER, the source tree, default the one built from]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "base/constants.h"
#include "base/gl.h"
#include "base/quad.h"
#include "base/settings.h"
#include "offline/headless.h"
#include "shaders/reload.h"
#include "shaders/shadertables.h"
#include "shaders/splice.h"
#include "timeline/frame.h"
#include "timeline/scenes.h"

// What one save costs, each column in seconds: the four steps and their sum in
// wall-clock time, the sum in processor time of all the process's threads (which a busy
// machine does not inflate, and llvmpipe's threads can make larger than the wall-clock
// sum), and the next frame for comparison.
enum Column {
    ColumnSplice,
    ColumnCompile,
    ColumnLink,
    ColumnFirstFrame,
    ColumnSaveToFrame,
    ColumnProcessor,
    ColumnNextFrame,
    ColumnCount
};
static const char *const columnNames[ColumnCount] = {
    "splice", "compile", "link", "first frame", "save to frame", "processor", "next frame"};

static const double emblemTime = 5.0;         // seconds of the emblem scene drawn alone
static const float halfwayProgress = 0.375f;  // the loading screen drawn halfway

static std::string savedSources[SymbolCount];  // the texts the symbols were compiled from
static int saves = 0;                          // the counter in the appended comment

static double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

static double processorSeconds() {
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

static double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The demo time of a frame that shows program: the middle of a scene's first interval,
// and for the passes the middle of Branch's, the cheapest scene, so that the pass's own
// cost shows; -1 for the loading screen and the emblem scene, which no frame of the
// timeline draws.
static double frameMoment(int program) {
    if (program == PostPass1Program || program == PostPass2Program || program == FinalPassProgram)
        program = BranchProgram;
    for (int k = 0; k < SceneCount; k++)
        if (sceneTable[k].program == program) {
            double end = k + 1 < SceneCount ? sceneTable[k + 1].startTime : DemoLength;
            return (sceneTable[k].startTime + end) / 2;
        }
    return -1.0;
}

// Draws the frame that shows program into target, at demoSettings' size, and waits for it.
static void drawProgramFrame(int program, uint32_t target) {
    double moment = frameMoment(program);
    if (moment >= 0.0) {
        renderFrame(moment, target, 0);
    } else if (program == EmblemSceneProgram) {
        renderEmblemScene(emblemTime, target);
    } else {
        // The loading screen as the loading draws it, into target.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glUseProgram(programTable[LoadingScreenProgram].handle);
        glUniform2f(uniformLocation(LoadingScreenProgram, LoadingResolution),
                    (float)demoSettings.width, (float)demoSettings.height);
        glUniform1f(uniformLocation(LoadingScreenProgram, LoadingProgress), halfwayProgress);
        drawFullscreenQuad();
    }
    glFinish();
}

// Every symbol's text spliced from the tree's glsl folder; false with the reason in error.
static bool spliceTree(const std::string &glsl, std::string texts[SymbolCount],
                       std::string &error) {
    for (int id = 0; id < SymbolCount; id++)
        if (!spliceGlsl(glsl, symbolPaths[id], texts[id], error)) return false;
    return true;
}

// One save of program's main source, timed; null on success, else what went wrong.
static const char *timeSave(int program, const std::string &glsl, uint32_t target,
                            double seconds[ColumnCount]) {
    static std::string problem;
    const double processorStart = processorSeconds();
    auto start = std::chrono::steady_clock::now();
    std::string texts[SymbolCount];
    if (!spliceTree(glsl, texts, problem)) return problem.c_str();
    const int symbol = programTable[program].symbols[0];
    texts[symbol] += "\n// save " + std::to_string(++saves) + "\n";
    seconds[ColumnSplice] = secondsSince(start);

    start = std::chrono::steady_clock::now();
    std::string log;
    if (!recompileSymbol(symbol, texts[symbol].c_str(), log))
        return (problem = std::string(symbolPaths[symbol]) + " does not compile:\n" + log).c_str();
    savedSources[symbol].swap(texts[symbol]);
    symbolTable[symbol].source = savedSources[symbol].c_str();
    seconds[ColumnCompile] = secondsSince(start);

    start = std::chrono::steady_clock::now();
    for (int p = 0; p < ProgramCount; p++)
        if (programUsesSymbol(p, symbol) && !relinkProgram(p, log))
            return (problem = std::string(programNames[p]) + " does not link:\n" + log).c_str();
    seconds[ColumnLink] = secondsSince(start);

    start = std::chrono::steady_clock::now();
    drawProgramFrame(program, target);
    seconds[ColumnFirstFrame] = secondsSince(start);
    seconds[ColumnProcessor] = processorSeconds() - processorStart;
    seconds[ColumnSaveToFrame] = seconds[ColumnSplice] + seconds[ColumnCompile] +
                                 seconds[ColumnLink] + seconds[ColumnFirstFrame];
    start = std::chrono::steady_clock::now();
    drawProgramFrame(program, target);
    seconds[ColumnNextFrame] = secondsSince(start);
    return nullptr;
}

int main(int argc, char **argv) {
    int width = 640, height = 360, runs = 3;
#ifdef LUMENFALLS_SOURCE_TREE
    std::string tree = argc > 3 ? argv[3] : LUMENFALLS_SOURCE_TREE;
#else
    std::string tree = argc > 3 ? argv[3] : ".";
#endif
    if ((argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2) ||
        (argc > 2 && sscanf(argv[2], "%d", &runs) != 1) || argc > 4 || width < 1 || height < 1 ||
        runs < 1) {
        fprintf(stderr, "usage: bench-live [WxH] [runs] [FOLDER]\n");
        return 2;
    }
    const std::string glsl = tree + "/glsl";
    // Every compile of the machine code counts, as after a real edit.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    if (const char *problem = openHeadlessGlContext("bench-live")) {
        fprintf(stderr, "bench-live: %s\n", problem);
        return 1;
    }
    demoSettings.fsaa = 36;
    demoSettings.width = width;
    demoSettings.height = height;
    if (const char *problem = buildDemoPasses()) {
        fprintf(stderr, "bench-live: %s\n", problem);
        return 1;
    }
    uint32_t target = createPictureFramebuffer(width, height);
    if (!target) {
        fprintf(stderr, "bench-live: this GL cannot render into a %d x %d framebuffer\n", width,
                height);
        return 1;
    }
    std::string texts[SymbolCount], error;
    if (!spliceTree(glsl, texts, error)) {
        fprintf(stderr, "bench-live: %s\n", error.c_str());
        return 1;
    }
    for (int id = 0; id < SymbolCount; id++)
        if (texts[id] != symbolTable[id].source)
            printf("note: %s/%s differs from the program's built-in copy\n", glsl.c_str(),
                   symbolPaths[id]);
    // Every frame drawn once, so that only the saved program is new in a timed frame.
    for (int p = 0; p < ProgramCount; p++) drawProgramFrame(p, target);

    std::vector<double> figures[ProgramCount][ColumnCount];
    for (int r = 0; r < runs; r++)
        for (int p = 0; p < ProgramCount; p++) {
            double seconds[ColumnCount];
            if (const char *problem = timeSave(p, glsl, target, seconds)) {
                fprintf(stderr, "bench-live: %s\n", problem);
                return 1;
            }
            for (int c = 0; c < ColumnCount; c++) figures[p][c].push_back(seconds[c]);
        }

    printf("\n%d x %d, FSAA 36, shader cache off, sources from %s, %d run%s, medians; ms\n", width,
           height, glsl.c_str(), runs, runs > 1 ? "s" : "");
    printf("%-24s %8s", "program", "moment");
    for (const char *name : columnNames) printf(" %13s", name);
    printf("\n");
    double sums[ColumnCount] = {};
    for (int p = 0; p < ProgramCount; p++) {
        char moment[16] = "alone";
        if (frameMoment(p) >= 0.0) snprintf(moment, sizeof moment, "%.1f s", frameMoment(p));
        printf("%-24s %8s", programNames[p], moment);
        for (int c = 0; c < ColumnCount; c++) {
            double milliseconds = median(figures[p][c]) * 1e3;
            sums[c] += milliseconds;
            printf(" %13.2f", milliseconds);
        }
        printf("\n");
    }
    printf("%-24s %8s", "sum of the 11", "");
    for (double milliseconds : sums) printf(" %13.2f", milliseconds);
    printf("\n");
    printf(
        "\nsplice: all %d sources read and spliced again, as after every save; moment: the demo\n"
        "time of the frame (\"alone\": the program's own quad, which no frame of the timeline\n"
        "draws); processor: save to frame in processor time, all threads; first frame - next\n"
        "frame: the driver's compile at the first draw.\n"
        "Not counted: the makers' mode rebuilds once the tree has been still for 0.1 s, and\n"
        "looks at it once a frame, so a save waits 0.1 s and up to two frames more before the\n"
        "rebuild, or with frames longer than 0.1 s, one to two frames.\n",
        SymbolCount);
    return 0;
}
