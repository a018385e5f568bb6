// The scene picture, pass linking, pass drawing and screen coordinate helpers of the pass tests.
#include "tests/gl/passfixture.h"

#include <cmath>

#include "base/quad.h"
#include "base/texture.h"
#include "shaders/fonttexture.h"

// Coordinates wrap on both axes so the picture repeats: with width 8, x = -1 reads column 7 and x
// = 8 reads column 0; the byte is scaled to 0..1.
float ScenePicture::texel(int x, int y, int channel) const {
    x = (x % width + width) % width;
    y = (y % height + height) % height;
    return bytes[(size_t(y) * width + x) * 4 + channel] / 255.0f;
}

// Texel centres sit on whole numbers here, with no half-texel shift: s = 2.25 blends column 2 at
// 0.75 with column 3 at 0.25, and neighbours past an edge wrap through texel.
float ScenePicture::bilinear(double s, double t, int channel) const {
    int x = (int)std::floor(s), y = (int)std::floor(t);
    float fx = float(s - x), fy = float(t - y);
    float bottom = texel(x, y, channel) * (1 - fx) + texel(x + 1, y, channel) * fx;
    float top = texel(x, y + 1, channel) * (1 - fx) + texel(x + 1, y + 1, channel) * fx;
    return bottom * (1 - fy) + top * fy;
}

// A linear congruential step per byte; only the top byte of the state is used, scaled so 0 gives
// lowest and 255 gives highest. Alpha is always 255, and a seed always repeats the same bytes.
std::vector<uint8_t> randomTexels(int width, int height, uint32_t seed, int lowest, int highest) {
    std::vector<uint8_t> rgba(size_t(width) * height * 4);
    uint32_t state = seed;
    for (size_t i = 0; i < rgba.size(); i++) {
        state = state * 1664525u + 1013904223u;
        rgba[i] =
            i % 4 == 3 ? 255 : uint8_t(lowest + (state >> 24) * uint32_t(highest - lowest) / 255);
    }
    return rgba;
}

// The 2D binding is left at 0 so later draws do not pick this texture up by accident.
GLuint makeSceneTexture(int width, int height, const std::vector<uint8_t> &rgba) {
    GLuint texture = createTexture(width, height, GL_LINEAR, rgba.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// The picture keeps its bytes beside the texture made from them, so tests can compute on the CPU,
// through texel and bilinear, the values the shader samples.
ScenePicture makeNoisePicture(int width, int height, uint32_t seed) {
    ScenePicture picture;
    picture.width = width;
    picture.height = height;
    picture.bytes = randomTexels(width, height, seed);
    picture.texture = makeSceneTexture(width, height, picture.bytes);
    return picture;
}

// Stdout is captured around the upload so its printing stays out of the test output. A failed link
// is reported but the program is still returned, so callers read linkStatus themselves.
const ShaderProgram &linkPassProgram(int index, bool uploadFont) {
    if (uploadFont) {
        testing::internal::CaptureStdout();
        uploadFontTexture();
        testing::internal::GetCapturedStdout();
    }
    // Other suites leave the symbols' shader objects in states of their own: compile afresh.
    ShaderProgram &program = programTable[index];
    for (int k = 0; k < program.symbolCount; k++) symbolTable[program.symbols[k]].handle = 0;
    linkProgram(program, symbolTable);
    EXPECT_EQ(program.linkStatus, 1) << (program.log ? program.log : "");
    return program;
}

void setTextPassUniforms(GLuint program, int width, int height, float time) {
    // Units 0 and 1 match where drawPass binds the input and the font.
    glUniform2f(glGetUniformLocation(program, "iResolution"), (float)width, (float)height);
    glUniform1f(glGetUniformLocation(program, "iFontWidth"), (float)FontTextureWidth);
    glUniform1f(glGetUniformLocation(program, "iTime"), time);
    glUniform1i(glGetUniformLocation(program, "iChannel0"), 0);
    glUniform1i(glGetUniformLocation(program, "iFont"), 1);
}

std::vector<RenderedImage> drawPass(GLuint program, int width, int height, Region region,
                                    GLuint input, GLuint font, size_t count,
                                    const std::function<void(size_t k)> &setUniforms) {
    FloatTarget target = makeFloatTarget(width, height);
    EXPECT_TRUE(target.complete) << "float target incomplete";
    // The scissor limits the clear as well as the draw, so only the region is reset to -1 and read
    // back.
    glEnable(GL_SCISSOR_TEST);
    glScissor(region.x, region.y, region.width, region.height);

    std::vector<RenderedImage> images;
    for (size_t k = 0; k < count; k++) {
        // Clearing to -1 marks any pixel the pass leaves unwritten.
        glClearColor(-1.0f, -1.0f, -1.0f, -1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        // Called after glUseProgram, since glUniform calls set the program in use.
        setUniforms(k);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, input);
        if (font) {
            glActiveTexture(GL_TEXTURE1);
            glBindTexture(GL_TEXTURE_2D, font);
        }
        drawFullscreenQuad();
        glUseProgram(0);
        images.push_back(readFloatPixels(region.x, region.y, region.width, region.height));
    }
    glDisable(GL_SCISSOR_TEST);

    // Unit 1 is unbound and unit 0 made active again, so later texture calls act on unit 0.
    if (font) {
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    deleteFloatTarget(target);
    return images;
}

// Pixel centres in screen heights from the centre: width 48, height 27, x = 0 gives 0.5/27 -
// 24/27, about -0.870; pixelX maps that back to 0.
float uvX(int x, int width, int height) { return (x + 0.5f) / height - 0.5f * width / height; }
float uvY(int y, int height) { return (y + 0.5f) / height - 0.5f; }

int pixelX(double u, int width, int height) { return (int)std::floor(u * height + 0.5 * width); }
int pixelY(double v, int height) { return (int)std::floor(v * height + 0.5 * height); }
