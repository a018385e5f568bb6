// Immediate mode is enough for four vertices a pass, and needs no buffer objects.
// In bands, each band is the same quad clipped by the scissor rectangle to some rows,
// so every fragment computes exactly what it computes in one draw.
#include "base/quad.h"

#include <algorithm>
#include <chrono>

#include "base/gl.h"

// A band aims at this many seconds. Programs differ in cost a hundredfold, so each band
// is sized by the pace of the band before it with the same program; a program not
// drawn before starts with a small band. Within a quad a band grows at most fourfold.
static const double bandSeconds = 0.1;
static const long firstBandFragments = 4096;
static const int pacedPrograms = 32;

static struct {
    bool (*stopRequested)() = nullptr;  // null: one draw per quad
    struct {
        GLint program;              // the program's GL name
        double secondsPerFragment;  // seconds: its pace in its last band
    } paces[pacedPrograms];
    int paceCount = 0;
} bands;

static void drawQuad() {
    glBegin(GL_QUADS);
    glVertex3f(-1.0f, -1.0f, 0.0f);
    glVertex3f(-1.0f, 1.0f, 0.0f);
    glVertex3f(1.0f, 1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, 0.0f);
    glEnd();
}

// The pace entry of the program in use, made (or the oldest one reused) when missing;
// secondsPerFragment 0 means not known yet.
static double &paceOfCurrentProgram() {
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    for (int i = 0; i < bands.paceCount; i++)
        if (bands.paces[i].program == program) return bands.paces[i].secondsPerFragment;
    int slot = bands.paceCount < pacedPrograms ? bands.paceCount++ : program % pacedPrograms;
    bands.paces[slot] = {program, 0.0};
    return bands.paces[slot].secondsPerFragment;
}

static void drawQuadInBands() {
    if (bands.stopRequested()) return;
    GLint viewport[4];  // x, y, width, height in pixels
    glGetIntegerv(GL_VIEWPORT, viewport);
    const long width = std::max(viewport[2], 1);
    double &pace = paceOfCurrentProgram();
    // Bands of an even number of rows keep every 2 x 2 block of fragments whole.
    long fragments = pace > 0.0 ? (long)std::min(bandSeconds / pace, 1e9) : firstBandFragments;
    long rows = std::max(2L, fragments / width / 2 * 2);
    glEnable(GL_SCISSOR_TEST);
    for (int y = viewport[1]; y < viewport[1] + viewport[3];) {
        const int height = (int)std::min<long>(rows, viewport[1] + viewport[3] - y);
        glScissor(viewport[0], y, viewport[2], height);
        auto start = std::chrono::steady_clock::now();
        drawQuad();
        glFinish();
        y += height;
        if (bands.stopRequested()) break;
        double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        pace = std::max(seconds, 1e-6) / ((double)height * width);
        double scale = std::min(bandSeconds / (pace * height * width), 4.0);
        rows = std::max(2L, (long)(height * scale) / 2 * 2);
    }
    glDisable(GL_SCISSOR_TEST);
}

void drawFullscreenQuad() {
    if (bands.stopRequested) {
        drawQuadInBands();
        return;
    }
    drawQuad();
    glFlush();
}

void drawQuadsInBands(bool (*stopRequested)()) { bands.stopRequested = stopRequested; }
