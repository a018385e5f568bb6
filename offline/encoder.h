// The video encoder of the offline program: one ffmpeg process that reads raw RGBA frames
// from a pipe and the soundtrack from an in-memory WAV, and writes Matroska or MP4, into
// a file by name or, for a stream, through a pipe that this program copies to the target.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "offline/options.h"
#include "offline/output.h"

struct VideoEncoder {
    pid_t pid = -1;                // the ffmpeg process
    int frames = -1;               // write end of the pipe to its standard input
    int log = -1;                  // an in-memory file that holds what ffmpeg printed
    int width = 0;                 // pixels
    int height = 0;                // pixels
    std::vector<uint8_t> flipped;  // one frame, top row first, as ffmpeg reads it
    // For a stream: the thread that copies ffmpeg's output to the target, the errno of
    // its failed write (0 while none failed; read after the thread has ended), and a pipe
    // whose write end (stop) tells it to end at once.
    std::thread copier;
    int copyError = 0;
    int stop = -1;
    std::string target;   // the output's name, for messages
    std::string written;  // the name that ffmpeg writes, which its messages say instead
};

// The full path of an executable named name on PATH, or "" when there is none.
std::string findOnPath(const char *name);

// Starts ffmpeg encoding width x height frames at fps frames per second with the sample
// frames given as the sound, in container (Matroska: H.264 and FLAC; MP4: H.264 and AAC).
// A file output is written by ffmpeg under its reserved temporary name; a stream gets a
// container that needs no seeking. The arguments go to the process as a vector: no shell
// sees any name.
bool startVideoEncoder(VideoEncoder &encoder, const std::string &ffmpeg, VideoContainer container,
                       const Output &output, const int16_t *samples, int64_t sampleFrames,
                       int width, int height, int fps, std::string &error);

// Hands one frame (RGBA rows, bottom row first, as GL reads them) to the encoder.
bool encodeFrame(VideoEncoder &encoder, const uint8_t *rgbaBottomUp, std::string &error);

// Ends the input and waits for ffmpeg (and the copy to a stream); true when the whole
// video was written.
bool finishVideoEncoder(VideoEncoder &encoder, std::string &error);

// Stops ffmpeg at once (after a failure or an interrupt) and waits for it.
void abortVideoEncoder(VideoEncoder &encoder);
