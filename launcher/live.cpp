// The makers' mode. The sources are read through the same splicer as the build's, so a
// symbol's text is byte for byte what the build would embed from the same tree. A change
// is looked for once a frame; the tree is read again once it has been still for 0.1 s, so
// that an editor's temporary files and partial writes are not compiled, and a symbol is
// compiled only when its spliced text differs from the one it has.
#include "launcher/live.h"

#include <sys/stat.h>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/constants.h"
#include "base/gl.h"
#include "base/log.h"
#include "base/settings.h"
#include "launcher/demowindow.h"
#include "launcher/liveoverlay.h"
#include "launcher/livesong.h"
#include "music/audio.h"
#include "music/tempo.h"
#include "shaders/generatedglsl.h"
#include "shaders/reload.h"
#include "shaders/shadertables.h"
#include "shaders/splice.h"
#include "timeline/scenes.h"

int liveMode = 0;
std::string liveTree;
std::string liveFailure;

static std::string liveSources[SymbolCount];  // the spliced texts the symbols have
static std::vector<SourceLine> liveOrigins[SymbolCount];
static bool programFailed[ProgramCount];  // its last link in the makers' mode failed
static int loopScene = -1;                // the scene that loops, -1 for none
static bool changePending = false;
static std::chrono::steady_clock::time_point lastChange;

int readDemoArguments(int count, char **arguments) {
    for (int k = 0; k < count; k++) {
        if (!strcmp(arguments[k], "--live")) {
            liveMode = 1;
            if (k + 1 < count && arguments[k + 1][0] != '-') liveTree = arguments[++k];
        } else {
            fprintf(
                stderr,
                "lumenfalls: unknown argument %s\nusage: lumenfalls [--live [FOLDER]]\n"
                "  --live [FOLDER]  read the GLSL sources from the source tree FOLDER (else the\n"
                "                   tree the program was built from) and build them again when\n"
                "                   saved; keys move through time\n",
                arguments[k]);
            return 2;
        }
    }
    return -1;
}

static bool holdsSymbolList(const std::string &folder) {
    struct stat status;
    return stat((folder + "/glsl/symbols.txt").c_str(), &status) == 0;
}

// The tree, as the header says; "" when none is found.
static std::string findLiveTree() {
    if (!liveTree.empty()) return holdsSymbolList(liveTree) ? liveTree : "";
#ifdef LUMENFALLS_SOURCE_TREE
    if (holdsSymbolList(LUMENFALLS_SOURCE_TREE)) return LUMENFALLS_SOURCE_TREE;
#endif
    char folder[4096];
    if (!platformProgramFolder(folder, sizeof folder)) return "";
    std::string here = folder;
    for (;;) {
        if (holdsSymbolList(here)) return here;
        size_t slash = here.find_last_of("/\\");
        if (slash == std::string::npos || slash == 0) return "";
        here.resize(slash);
    }
}

// "0:12(5): error" (Mesa), "0(12) : error" and "ERROR: 0:12:" (other drivers): the
// source's line number, at line[*at]; 0 when the line names none.
static int compilerLineNumber(const std::string &line, size_t *at, size_t *end) {
    size_t p = 0;
    for (const char *prefix : {"ERROR: ", "WARNING: "})
        if (!line.compare(0, strlen(prefix), prefix)) p = strlen(prefix);
    size_t digits = p;
    while (digits < line.size() && line[digits] >= '0' && line[digits] <= '9') digits++;
    if (digits == p || digits >= line.size() || (line[digits] != ':' && line[digits] != '('))
        return 0;
    size_t number = digits + 1, stop = number;
    while (stop < line.size() && line[stop] >= '0' && line[stop] <= '9') stop++;
    if (stop == number) return 0;
    if (line[digits] == '(') {
        if (stop >= line.size() || line[stop] != ')') return 0;
        stop++;
    }
    *at = p;
    *end = stop;
    return atoi(line.c_str() + number);
}

// The compiler's log with each line's place named as the file the maker edits.
std::string mapCompilerLog(const std::string &log, const std::vector<SourceLine> &origins) {
    std::string mapped;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        if (end == std::string::npos) end = log.size();
        std::string line = log.substr(start, end - start);
        size_t at = 0, stop = 0;
        int number = compilerLineNumber(line, &at, &stop);
        if (number >= 1 && number <= (int)origins.size()) {
            const SourceLine &origin = origins[number - 1];
            std::string place = "glsl/" + origin.file + ":" + std::to_string(origin.line);
            line = line.substr(0, at) + place + line.substr(stop);
        }
        mapped += "    " + line + "\n";
        start = end + 1;
    }
    return mapped;
}

// Reads symbol id's spliced text from the tree; false after logging why.
static bool readLiveSource(int id, std::string &text, std::vector<SourceLine> &origins) {
    std::string error;
    if (spliceGlsl(liveTree + "/glsl", symbolPaths[id], text, error, &origins, findGeneratedGlsl))
        return true;
    logPrintf("Live: %s\n", error.c_str());
    liveFailure = std::string("glsl/") + symbolPaths[id];
    return false;
}

void startLiveMode() {
    std::string tree = findLiveTree();
    if (tree.empty()) {
        if (!liveTree.empty()) fatalError("--live: %s holds no glsl/symbols.txt", liveTree.c_str());
        fatalError("--live: no source tree found; give its folder: lumenfalls --live FOLDER");
    }
    liveTree = tree;
    logPrintf("Live: reading the shaders from %s/glsl\n", liveTree.c_str());
    for (int id = 0; id < SymbolCount; id++)
        if (readLiveSource(id, liveSources[id], liveOrigins[id]))
            symbolTable[id].source = liveSources[id].c_str();
    if (platformWatchFolder((liveTree + "/glsl").c_str()) != 0)
        logPrintf("Live: %s/glsl cannot be watched; changes are not seen\n", liveTree.c_str());
    startLiveSong();
}

// Compiles the symbols whose text changed and links every program that uses one of them.
static void rebuildChangedSources() {
    bool changed[SymbolCount] = {};
    std::string failure;
    for (int id = 0; id < SymbolCount; id++) {
        std::string text;
        std::vector<SourceLine> origins;
        if (!readLiveSource(id, text, origins)) {
            failure = std::string("glsl/") + symbolPaths[id];
            continue;
        }
        if (text == liveSources[id] && symbolTable[id].compileStatus == 1) continue;
        std::string log;
        if (!recompileSymbol(id, text.c_str(), log)) {
            logPrintf("Live: glsl/%s does not compile:\n%s", symbolPaths[id],
                      mapCompilerLog(log, origins).c_str());
            failure = std::string("glsl/") + symbolPaths[id];
            continue;
        }
        liveSources[id].swap(text);
        symbolTable[id].source = liveSources[id].c_str();
        liveOrigins[id].swap(origins);
        changed[id] = true;
    }
    for (int program = 0; program < ProgramCount; program++) {
        bool uses = programFailed[program];
        for (int id = 0; id < SymbolCount; id++)
            uses = uses || (changed[id] && programUsesSymbol(program, id));
        if (!uses) continue;
        std::string log;
        programFailed[program] = !relinkProgram(program, log);
        if (!programFailed[program]) {
            logPrintf("Live: %s linked again\n", programNames[program]);
        } else {
            logPrintf("Live: %s does not link:\n%s", programNames[program], log.c_str());
            failure = programNames[program];
        }
    }
    liveFailure = failure;
}

void pollLiveSources() {
    static bool watching = false;
    if (!watching) {
        logPrintf("Live: playing; saved changes under %s/glsl are built again\n", liveTree.c_str());
        watching = true;
    }
    auto now = std::chrono::steady_clock::now();
    if (platformFolderChanged()) {
        changePending = true;
        lastChange = now;
    }
    if (!changePending || now - lastChange < std::chrono::milliseconds(100)) return;
    changePending = false;
    rebuildChangedSources();
    reloadLiveSong();
}

void seekLive(double time) {
    if (time < 0.0) time = 0.0;
    if (time > DemoLength) time = DemoLength;
    seekAudio(time, DemoLength);
    if (paused) pauseAudio();
    demoClock.currentTime = time;
}

// The place of time in the song: seconds, the score's bar (one beat, twelve steps) and
// the step in it, and the scene.
static void describeMoment(double time, char *text, size_t size) {
    double beat = beatAtTime(time);
    int bar = (int)floor(beat), step = (int)floor((beat - bar) * 12.0);
    if (step > 11) step = 11;  // a beat a hair below the next bar
    snprintf(text, size, "%.2f s  bar %d step %d  %s", time, bar, step,
             sceneTable[sceneInterval(time)].name);
}

// A move by a key: the loop, when one is set, follows to the scene moved to, and the
// next turn logs where the clock is.
static bool movedByKey = false;
static void moveLive(double time) {
    seekLive(time);
    if (loopScene >= 0) loopScene = sceneInterval(demoClock.currentTime);
    movedByKey = true;
}

int liveKey(PlatformKey key) {
    if (!liveMode) return 0;
    double now = demoClock.currentTime;
    int scene = sceneInterval(now);
    switch (key) {
    case KeyLeft: moveLive(timeAtBeat(beatAtTime(now) - 1.0)); return 1;
    case KeyRight: moveLive(timeAtBeat(beatAtTime(now) + 1.0)); return 1;
    case KeyPageUp: moveLive(sceneTable[scene > 0 ? scene - 1 : 0].startTime); return 1;
    case KeyPageDown:
        if (scene + 1 < SceneCount) moveLive(sceneTable[scene + 1].startTime);
        return 1;
    case KeyHome: moveLive(0.0); return 1;
    case KeyL:
        loopScene = loopScene >= 0 ? -1 : scene;
        if (loopScene >= 0)
            logPrintf("Live: looping %s\n", sceneTable[loopScene].name);
        else
            logPrintf("Live: loop off\n");
        return 1;
    case KeyComma:
        if (paused) moveLive(now - 1.0 / 60.0);
        return 1;
    case KeyPeriod:
        if (paused) moveLive(now + 1.0 / 60.0);
        return 1;
    default: return 0;
    }
}

void liveClockTurn() {
    double now = demoClock.currentTime;
    if (movedByKey) {
        char moment[LiveLineLength + 1];
        describeMoment(now, moment, sizeof moment);
        logPrintf("Live: at %s\n", moment);
        movedByKey = false;
    }
    if (loopScene >= 0) {
        double end = loopScene + 1 < SceneCount ? sceneTable[loopScene + 1].startTime : DemoLength;
        if (now >= end || now < sceneTable[loopScene].startTime) {
            seekLive(sceneTable[loopScene].startTime);
            logPrintf("Live: back to the start of %s\n", sceneTable[loopScene].name);
        }
    }
    // The end pauses the demo there; the keys go on moving through time.
    if (demoClock.currentTime >= DemoLength && !paused) {
        togglePause();
        seekLive(DemoLength);
        logPrintf("Live: paused at the end\n");
    }
}

void liveStatusLine(char *text, size_t size) {
    char moment[LiveLineLength + 1];
    describeMoment(demoClock.currentTime, moment, sizeof moment);
    snprintf(text, size, "%s%s%s", moment, loopScene >= 0 ? "  loop" : "",
             paused ? "  paused" : "");
}

void drawLiveMarker() {
    char status[LiveLineLength + 1] = "";
    if (showDebugInfo == 1) liveStatusLine(status, sizeof status);
    drawLiveOverlay(liveFailure.c_str(), status);
}
