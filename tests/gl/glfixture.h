// GL test fixture: one headless compatibility context (SDL's offscreen driver on
// llvmpipe, no X server) for the whole test program, and a helper that renders a
// fragment shader into a small float framebuffer and returns its pixels.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "launcher/gl.h"

struct RenderedImage {
    int width = 0;            // pixels
    int height = 0;           // pixels
    std::vector<float> rgba;  // width * height * 4 floats, bottom row first
    std::string log;          // compile and link info logs, empty when both succeeded

    const float *pixel(int x, int y) const { return &rgba[(size_t(y) * width + x) * 4]; }
};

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
