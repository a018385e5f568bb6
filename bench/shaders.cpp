// Benchmark: the cost of building every shader on this machine's GL. Prints the
// time to compile the 36 symbols, to link the 11 programs, and of each program's
// first draw, where a software driver such as llvmpipe compiles the shader code.
// Run: build/linux/bench-shaders [WxH of the draws, default 64x36]
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "base/gl.h"
#include "base/quad.h"
#include "launcher/startup.h"
#include "offline/headless.h"
#include "shaders/shadertables.h"

static double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int main(int argc, char **argv) {
    int width = 64, height = 36;  // pixels of each timed draw
    if (argc > 1 && sscanf(argv[1], "%dx%d", &width, &height) != 2) {
        fprintf(stderr, "usage: bench-shaders [WxH]\n");
        return 2;
    }
    // Cold start: no compiled code from an earlier run.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    if (const char *problem = openHeadlessGlContext("bench-shaders")) {
        fprintf(stderr, "bench-shaders: %s\n", problem);
        return 1;
    }

    auto start = std::chrono::steady_clock::now();
    runStartupStep(StepCompile);
    double compileSeconds = secondsSince(start);
    start = std::chrono::steady_clock::now();
    runStartupStep(StepLink);
    double linkSeconds = secondsSince(start);
    printf("compile 36 symbols   %8.3f s\n", compileSeconds);
    printf("link 11 programs     %8.3f s\n", linkSeconds);

    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glViewport(0, 0, width, height);

    printf("\nprogram   first draw   second draw   (%d x %d pixels)\n", width, height);
    double firstDraws = 0.0;
    unsigned char pixel[4];
    for (int p = 0; p < ProgramCount; p++) {
        glUseProgram(programTable[p].handle);
        glUniform2f(programTable[p].uniforms[0].location, (float)width, (float)height);
        double seconds[2];
        for (double &drawSeconds : seconds) {
            start = std::chrono::steady_clock::now();
            drawFullscreenQuad();
            glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);  // waits for the draw
            drawSeconds = secondsSince(start);
        }
        firstDraws += seconds[0];
        printf("%7d   %8.3f s   %9.3f s\n", p, seconds[0], seconds[1]);
    }
    printf("\nall shaders ready to draw: %.3f s\n", compileSeconds + linkSeconds + firstDraws);
    return 0;
}
