// GL test fixture: one headless compatibility context (SDL's offscreen driver on
// llvmpipe, no X server) for the whole test program, a helper that renders a
// fragment shader into a small float framebuffer and returns its pixels, and that
// framebuffer's pieces for tests that draw linked programs themselves.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/gl.h"

struct RenderedImage {
    int width = 0;            // pixels
    int height = 0;           // pixels
    std::vector<float> rgba;  // width * height * 4 floats, bottom row first
    std::string log;          // compile and link info logs, empty when both succeeded

    const float *pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

// A GL_RGBA32F texture (nearest filtering) attached to a framebuffer: a render target that
// keeps values outside [0, 1], so that a shader writing them shows.
struct FloatTarget {
    GLuint texture = 0;
    GLuint framebuffer = 0;
    bool complete = false;  // the framebuffer is complete
};

// Makes a width x height float target and leaves it bound, with the viewport on all of it;
// the active texture unit is 0 afterwards.
FloatTarget makeFloatTarget(int width, int height);
// Binds the default framebuffer again and deletes the target's objects.
void deleteFloatTarget(const FloatTarget &target);
// The RGBA floats of a rectangle of the bound framebuffer, from its bottom-left corner
// (pixels), bottom row first.
RenderedImage readFloatPixels(int x, int y, int width, int height);

class GlTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    // Renders the fragment shader with drawFullscreenQuad into a width x height
    // GL_RGBA32F framebuffer whose pixels start as clearColour.
    static RenderedImage renderFragmentShader(const std::string &source, int width, int height,
                                              float clearColour = -1.0f);

    // The same for a program linked from several fragment shader objects (a test's
    // main source and library symbols, for instance). setUniforms runs with the
    // program in use, before the draw.
    static RenderedImage renderProgram(const std::vector<std::string> &sources, int width,
                                       int height,
                                       const std::function<void(GLuint program)> &setUniforms = {},
                                       float clearColour = -1.0f);

    // Compile and link only: the info logs, empty when both succeeded.
    static std::string linkLog(const std::vector<std::string> &sources);
};

// What the reference compiler (glslangValidator) made of a command line.
struct ReferenceResult {
    bool passed = false;  // exit code 0
    std::string output;   // everything it printed
};

// Runs glslangValidator with these arguments (options, then files); glslFile gives the
// path of a GLSL source as it is compiled, with its library functions spliced in
// (the build writes these below generated/glsl/).
ReferenceResult runReferenceCompiler(const std::string &arguments);
std::string glslFile(const std::string &relativePath);
