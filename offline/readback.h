// Reads rendered frames back from GL. With overlap, frame i is read into one of two
// pixel buffer objects and only mapped after frame i + 1 has been issued, so the
// driver renders the next frame while the previous one is written out.
#pragma once

#include <cstdint>
#include <vector>

struct FrameReadback {
    int width = 0;                // pixels
    int height = 0;               // pixels
    bool overlap = false;         // two pixel buffer objects in turn
    uint32_t buffers[2] = {};     // GL buffer names, used when overlapping
    std::vector<uint8_t> pixels;  // the frame in memory, when not overlapping
};

// Sets up the read-back of width x height RGBA frames; false when overlap was asked
// for and this GL has no pixel buffer objects (then it reads back directly).
bool initFrameReadback(FrameReadback &readback, int width, int height, bool overlap);

// Starts reading frame (its number) from the bound framebuffer.
void readFrameBack(FrameReadback &readback, int frame);

// The RGBA pixels of frame, bottom row first; null if the buffer cannot be mapped.
// Valid until releaseFrame.
const uint8_t *frameImage(FrameReadback &readback, int frame);
void releaseFrame(FrameReadback &readback, int frame);
