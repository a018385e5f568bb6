// Shared pieces of the tests of the post passes and the final pass: the scene picture a pass
// reads, linking a pass from the program table, drawing it into a float target, and the
// screen coordinates the pass shaders work in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "base/gl.h"
#include "shaders/shadertables.h"
#include "tests/gl/glfixture.h"

// A rectangle of pixels, from its bottom-left corner.
struct Region {
    int x, y, width, height;  // pixels
};

// RGBA8 texels as a scene leaves them, in a texture filtered and wrapped like the demo's
// scene texture, with a bilinear sampler on the CPU to match.
struct ScenePicture {
    int width = 0, height = 0;   // texels
    std::vector<uint8_t> bytes;  // width * height * 4, bottom row first
    GLuint texture = 0;

    // A channel of a texel as the shader reads it, wrapping around like GL_REPEAT.
    float texel(int x, int y, int channel) const;
    // Linear filtering at a point in texel units, texel centres at whole numbers.
    float bilinear(double s, double t, int channel) const;
};

// Pseudo-random RGBA8 texels, the same for the same seed: every colour channel from lowest
// to highest, alpha 255.
std::vector<uint8_t> randomTexels(int width, int height, uint32_t seed, int lowest = 0,
                                  int highest = 255);
// A texture of the texels (width x height, bottom row first) with the format, filtering
// (linear) and wrapping (repeat) of the demo's scene texture.
GLuint makeSceneTexture(int width, int height, const std::vector<uint8_t> &rgba);
// A picture of randomTexels(width, height, seed) and its texture.
ScenePicture makeNoisePicture(int width, int height, uint32_t seed);

// Links programTable[index] afresh, as the demo links it; with uploadFont it first uploads
// the font texture (its log line swallowed). A failed link is a test failure.
const ShaderProgram &linkPassProgram(int index, bool uploadFont);

// The uniforms the frame loop gives a pass that writes text: iResolution (width x height
// pixels), iFontWidth, iTime (seconds), iChannel0 on unit 0 and iFont on unit 1. The program
// must be in use.
void setTextPassUniforms(GLuint program, int width, int height, float time);

// Draws the program once for each k below count into a width x height float target cleared
// to -1, but only the region (a scissor, so a part of a large screen costs little), with the
// input texture on unit 0 and, unless it is 0, the font texture on unit 1. setUniforms(k)
// runs with the program in use before draw k. Returns the region's pixels of every draw.
std::vector<RenderedImage> drawPass(GLuint program, int width, int height, Region region,
                                    GLuint input, GLuint font, size_t count,
                                    const std::function<void(size_t k)> &setUniforms);

// Screen coordinates of a pixel centre on a width x height screen: units of the screen
// height, origin at the centre.
float uvX(int x, int width, int height);
float uvY(int y, int height);
// The pixel of a width x height screen that holds a point in screen coordinates.
int pixelX(double u, int width, int height);
int pixelY(double v, int height);
