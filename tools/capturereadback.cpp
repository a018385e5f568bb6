// Pixel buffer objects are GL 1.5/2.1 entry points, fetched here by name since the
// demo itself never needs them.
#include "tools/capturereadback.h"

#include <SDL.h>

#include "base/gl.h"

// The buffer entry points, shared by every FrameReadback; filled only by an initFrameReadback that
// asks for overlap.
static struct {
    PFNGLGENBUFFERSPROC genBuffers;
    PFNGLBINDBUFFERPROC bindBuffer;
    PFNGLBUFFERDATAPROC bufferData;
    PFNGLMAPBUFFERPROC mapBuffer;
    PFNGLUNMAPBUFFERPROC unmapBuffer;
} pbo;

// On false, overlap stays false and pixels is still sized width x height x 4, so the direct
// glReadPixels path still works.
bool initFrameReadback(FrameReadback &readback, int width, int height, bool overlap) {
    readback.width = width;
    readback.height = height;
    readback.overlap = false;
    readback.pixels.assign((size_t)width * height * 4, 0);
    if (!overlap) return true;
    pbo.genBuffers = (PFNGLGENBUFFERSPROC)SDL_GL_GetProcAddress("glGenBuffers");
    pbo.bindBuffer = (PFNGLBINDBUFFERPROC)SDL_GL_GetProcAddress("glBindBuffer");
    pbo.bufferData = (PFNGLBUFFERDATAPROC)SDL_GL_GetProcAddress("glBufferData");
    pbo.mapBuffer = (PFNGLMAPBUFFERPROC)SDL_GL_GetProcAddress("glMapBuffer");
    pbo.unmapBuffer = (PFNGLUNMAPBUFFERPROC)SDL_GL_GetProcAddress("glUnmapBuffer");
    if (!pbo.genBuffers || !pbo.bindBuffer || !pbo.bufferData || !pbo.mapBuffer || !pbo.unmapBuffer)
        return false;
    // Two pack buffers of one frame each (1280 x 720 gives 3686400 bytes); frame parity picks one,
    // so frame n's read can finish while frame n + 1 renders.
    pbo.genBuffers(2, readback.buffers);
    for (uint32_t buffer : readback.buffers) {
        pbo.bindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
        pbo.bufferData(GL_PIXEL_PACK_BUFFER, (GLsizeiptr)readback.pixels.size(), nullptr,
                       GL_STREAM_READ);
    }
    pbo.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    readback.pixels.clear();
    readback.overlap = true;
    return true;
}

void readFrameBack(FrameReadback &readback, int frame) {
    // Rows of 4-byte RGBA pixels need no padding at alignment 4.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    if (!readback.overlap) {
        glReadPixels(0, 0, readback.width, readback.height, GL_RGBA, GL_UNSIGNED_BYTE,
                     readback.pixels.data());
        return;
    }
    pbo.bindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[frame % 2]);
    // With a pack buffer bound, the null pointer is an offset of 0 into it, and the call need not
    // wait for the pixels.
    glReadPixels(0, 0, readback.width, readback.height, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    pbo.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}

// Mapping waits for the read of frame into its buffer; the image stays valid until releaseFrame
// for the same frame.
const uint8_t *frameImage(FrameReadback &readback, int frame) {
    if (!readback.overlap) return readback.pixels.data();
    pbo.bindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[frame % 2]);
    return (const uint8_t *)pbo.mapBuffer(GL_PIXEL_PACK_BUFFER, GL_READ_ONLY);
}

// Unmapping has to come before the same buffer takes the read of frame + 2.
void releaseFrame(FrameReadback &readback, int frame) {
    if (!readback.overlap) return;
    pbo.bindBuffer(GL_PIXEL_PACK_BUFFER, readback.buffers[frame % 2]);
    pbo.unmapBuffer(GL_PIXEL_PACK_BUFFER);
    pbo.bindBuffer(GL_PIXEL_PACK_BUFFER, 0);
}
