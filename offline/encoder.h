// The video encoder of the offline program: one ffmpeg process that reads raw RGBA frames
// from a pipe, takes the soundtrack from a WAV file and writes a .mkv or .mp4 file.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct VideoEncoder {
    pid_t pid = -1;                // the ffmpeg process
    int frames = -1;               // write end of the pipe to its standard input
    int width = 0;                 // pixels
    int height = 0;                // pixels
    std::vector<uint8_t> flipped;  // one frame, top row first, as ffmpeg reads it
};

// The full path of an executable named name on PATH, or "" when there is none.
std::string findOnPath(const char *name);

// Starts ffmpeg writing outPath in the container of finalPath's extension (.mkv:
// H.264 and FLAC; .mp4: H.264 and AAC) at fps frames per second with wavPath as the
// sound. The arguments go to the process as a vector: no shell sees any name.
bool startVideoEncoder(VideoEncoder &encoder, const std::string &ffmpeg, const char *finalPath,
                       const char *outPath, const char *wavPath, int width, int height, int fps,
                       std::string &error);

// Hands one frame (RGBA rows, bottom row first, as GL reads them) to the encoder.
bool encodeFrame(VideoEncoder &encoder, const uint8_t *rgbaBottomUp, std::string &error);

// Ends the input and waits for ffmpeg; true when it wrote the file and exited with 0.
bool finishVideoEncoder(VideoEncoder &encoder, std::string &error);

// Stops ffmpeg at once (after a failure or an interrupt) and waits for it.
void abortVideoEncoder(VideoEncoder &encoder);
