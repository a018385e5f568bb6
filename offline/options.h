// The command line of lumenfalls-capture and the arithmetic of a captured span: which
// frames it holds and which sample frames of the soundtrack go with them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/constants.h"
#include "base/settings.h"

enum CaptureMode {
    CaptureVideo,      // --out FILE.mkv, FILE.mp4 or a stream: one video through ffmpeg
    CaptureFolder,     // --out FOLDER: numbered PNG frames and soundtrack.wav
    CaptureAudioOnly,  // --audio-only FILE.wav
    CaptureStill,      // --png FILE with --frame T, or with --program emblem --time T
    CaptureLoading,    // --png FILE --loading PROGRESS: the loading screen
    CaptureShader,     // --png FILE --shader FILE.frag: any fragment shader with symbols
};

enum VideoContainer {
    ContainerMatroska,  // .mkv: H.264 and FLAC; written without seeking, so it streams
    ContainerMp4,       // .mp4: H.264 and AAC; fragmented when it streams
};

struct CaptureOptions {
    CaptureMode mode = CaptureVideo;
    const char *outPath = nullptr;  // the file or folder to write (the first --png), "-" for
                                    // standard output
    VideoContainer container = ContainerMatroska;  // of a video: its extension or --container
    int width = 1280;                              // pixels
    int height = 720;                              // pixels
    int fps = 60;                                  // frames per second of demo time
    double from = 0.0;                             // seconds of demo time: the first frame's time
    double to = DemoLength;                        // seconds: the span ends before this time
    bool spanGiven = false;                        // --from or --to was given
    int fsaa = defaultChoice(fsaaChoices);         // anti-aliasing samples: 1, 4, 9, 16, 25 or 36
    int sfxSize = defaultChoice(sfxSizeChoices);   // texels along each edge of the music texture
    int muted = 0;         // 1: the soundtrack is silence, as in the muted demo
    int debugDisplay = 0;  // 1: the frames show the debug display
    bool emblem = false;   // the stills are the emblem scene (--program emblem)
    bool overlap = true;   // read each frame back while the next one renders
    bool replace = false;  // a folder's earlier capture is replaced once this one is complete
    int part = 0;          // --part K/N: K (1 to parts) renders into FOLDER/part-K-of-N
    int parts = 0;         // N, or 0 for a whole capture
    const char *joinPath = nullptr;  // --join FOLDER: the video made of the parts in FOLDER
    bool listScenes = false;         // --list-scenes: print the scene table instead of capturing

    // The pictures of --png, one file each, in the order given.
    std::vector<const char *> pngPaths;
    // Seconds, one per --png of a still: the demo time of each --frame, or the emblem
    // scene's time of each --time.
    std::vector<double> stillTimes;

    // --loading and --shader.
    float progress = 0.0f;             // iProgress of the loading screen (0 to 0.75 in the demo)
    const char *shaderPath = nullptr;  // the fragment shader file of --shader
    std::vector<int> symbols;          // ShaderSymbolIds linked with the shader, in order
    bool font = false;                 // the font texture on unit 1 as iFont, with iFontWidth
    float shaderTime = 0.0f;           // seconds: iTime of the shader
    int draws = 1;                     // draws of the picture, each timed
};

// Fills options from argv; false with a one-line reason in error when the command
// line is not usable.
bool parseCaptureOptions(int argc, char **argv, CaptureOptions &options, std::string &error);

// The text that --help prints: every form of the command line, then every option with its
// value and help (all from the table of options, offline/optiontable.cpp).
std::string captureUsage();

// The number of frames i >= 0 whose time from + i / fps lies before to, computed with
// the same double arithmetic as the frames' times.
int capturedFrameCount(double from, double to, int fps);

struct SoundtrackSpan {
    int64_t firstFrame;  // sample frame of the song at the first picture's time
    int64_t frameCount;  // sample frames: exactly the pictures' duration at 44100 Hz
};

// The sample frames that play while frameCount pictures at fps are shown from time from.
SoundtrackSpan soundtrackSpan(double from, int frameCount, int fps);
