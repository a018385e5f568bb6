// The makers' mode (lumenfalls --live [FOLDER]): the GLSL sources are read from a source
// tree instead of the copies built in, compiled again when saved while the demo plays,
// and keys move through time. Without --live none of it runs.
#pragma once

#include <cstddef>
#include <string>

#include "platform/platform.h"
#include "shaders/splice.h"

extern int liveMode;             // 1 with --live
extern std::string liveTree;     // the source tree, the folder that holds glsl/symbols.txt
extern std::string liveFailure;  // what failed to build (glsl/FILE, or a program), "" when all did

// Reads the command line (the words after the program's name). Returns -1 to go on,
// or the exit code after a message on standard error (an unknown word).
int readDemoArguments(int count, char **arguments);

// Finds the source tree (the folder given, else the tree the program was built from, else
// the nearest folder above the program that holds glsl/symbols.txt), reads and splices
// every source from it in place of the built-in copies, and starts watching it. Before
// the loading; a tree that cannot be found stops the demo with a message.
void startLiveMode();

// The compiler's log with each line's place named as the file the maker edits
// ("glsl/FILE:LINE"), from the origins of the spliced text's lines.
std::string mapCompilerLog(const std::string &log, const std::vector<SourceLine> &origins);

// Once a frame: when the tree changed and has been still for a moment, the changed
// sources are compiled and the programs that use them linked again.
void pollLiveSources();

// A key of the makers' mode; returns 1 when it was one.
int liveKey(PlatformKey key);

// Once a frame, after the clock is read: the loop of a scene, and the end of the demo,
// which pauses there instead of ending the process.
void liveClockTurn();

// Moves the sound and the clock to time (seconds, kept within the demo), paused or not:
// the device plays the sample buffer afresh from there.
void seekLive(double time);

// The line of the debug display in the makers' mode: the clock's time, the score's bar
// and step, the scene, and the loop and the pause when set.
void liveStatusLine(char *text, size_t size);

// Drawn over the finished frame: while a shader fails, a red square and the failing
// file's name; with the debug display, the status line.
void drawLiveMarker();
