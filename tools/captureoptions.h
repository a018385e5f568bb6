// The command line of lumenfalls-capture and the arithmetic of a captured span: which
// frames it holds and which sample frames of the soundtrack go with them.
#pragma once

#include <cstdint>
#include <string>

enum CaptureMode {
    CaptureVideo,      // --out FILE.mkv or FILE.mp4: one video file through ffmpeg
    CaptureFolder,     // --out FOLDER: numbered PNG frames and soundtrack.wav
    CaptureAudioOnly,  // --audio-only FILE.wav
    CaptureStill,      // --png FILE with --frame T or --program emblem --time T
};

struct CaptureOptions {
    CaptureMode mode = CaptureVideo;
    const char *outPath = nullptr;  // the file or folder to write
    int width = 1280;               // pixels
    int height = 720;               // pixels
    int fps = 60;                   // frames per second of demo time
    double from = 0.0;              // seconds of demo time: the first frame's time
    double to = 188.0;              // seconds: the span ends before this time
    bool spanGiven = false;         // --from or --to was given
    int fsaa = 36;                  // anti-aliasing samples: 1, 4, 9, 16, 25 or 36
    int sfxSize = 512;              // texels along each edge of the music render texture
    int muted = 0;                  // 1: the soundtrack is silence, as in the muted demo
    int debugDisplay = 0;           // 1: the frames show the debug display
    double frameTime = 0.0;         // seconds: the demo time of --frame
    bool emblem = false;            // the still is the emblem scene (--program emblem)
    double emblemTime = 0.0;        // seconds: iTime of the emblem scene
    bool overlap = true;            // read each frame back while the next one renders
};

// Fills options from argv; false with a one-line reason in error when the command
// line is not usable.
bool parseCaptureOptions(int argc, char **argv, CaptureOptions &options, std::string &error);

// The number of frames i >= 0 whose time from + i / fps lies before to, computed with
// the same double arithmetic as the frames' times.
int capturedFrameCount(double from, double to, int fps);

struct SoundtrackSpan {
    int64_t firstFrame;  // sample frame of the song at the first picture's time
    int64_t frameCount;  // sample frames: exactly the pictures' duration at 44100 Hz
};

// The sample frames that play while frameCount pictures at fps are shown from time from.
SoundtrackSpan soundtrackSpan(double from, int frameCount, int fps);
