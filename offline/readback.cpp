// Pixel buffer objects are GL 1.5/2.1 entry points that the demo itself never needs:
// they come from the tool part of the one entry-point table, and may be missing.
#include "offline/readback.h"

#include <cstddef>

#include "base/gl.h"

// Sizes the memory buffer first, so that a false return for a missing pixel buffer entry point
// still leaves direct reads working; 1920 x 1080 needs 8,294,400 bytes.
bool initFrameReadback(FrameReadback &readback, int width, int height, bool overlap) {
    readback.width = width;
    readback.height = height;
    readback.overlap = false;
    readback.pixels.assign((size_t)width * height * 4, 0);
    if (!overlap) return true;
    if (!glGenBuffers || !glBindBuffer || !glBufferData || !glMapBuffer || !glUnmapBuffer)
        return false;
    glGenBuffers(2, readback.buffers);
    for (uint32_t buffer : readback.buffers) {
        glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        // Each buffer holds one whole frame, sized from the memory buffer, which is then emptied
        // because overlapped frames are read through the buffers.
        glBufferData(GL_PIXEL_PACK_BUFFER, (GLsizeiptr)readback.pixels.size(), nullptr,
                     GL_STREAM_READ);
    }
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    readback.pixels.clear();
    readback.overlap = true;
    return true;
}

void readFrameBack(FrameReadback &readback, int frame) {
    // Four bytes per RGBA pixel keep the rows tightly packed at any width.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (!readback.overlap) {
        glReadPixels(0, 0, readback.width, readback.height, GL_RGBA, GL_UNSIGNED_BYTE,
                     readback.pixels.data());
        return;
    }
    // With a pack buffer bound, the null pointer below is offset 0 into it, so frame 5 goes to
    // buffer 1 while frame 4 waits in buffer 0.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[frame % 2]);
    glReadPixels(0, 0, readback.width, readback.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

const uint8_t *frameImage(FrameReadback &readback, int frame) {
    if (!readback.overlap) return readback.pixels.data();
    // Give the number passed to readFrameBack; mapping waits until that read has finished.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[frame % 2]);
    return (const uint8_t *)glMapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
}

void releaseFrame(FrameReadback &readback, int frame) {
    if (!readback.overlap) return;
    glBindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[frame % 2]);
    glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}
