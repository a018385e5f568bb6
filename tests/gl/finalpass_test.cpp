// The final pass on llvmpipe, linked as the demo links it: a copy of its input framed by the
// black border, the debug display only for iShowDebugInfo 1, and each fader and dial shown
// as the fill of its own bar and as its number beside it.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "shaders/fonttexture.h"
#include "shaders/shadertables.h"
#include "tests/gl/glfixture.h"
#include "tests/gl/passfixture.h"

namespace {

// Sides that are not powers of two, and big enough that the coverage ramp of one bar does
// not reach the next, 0.05 below it.
const int pictureWidth = 96;              // pixels
const int pictureHeight = 54;             // pixels
const float ramp = 1.5f / pictureHeight;  // half-width of the coverage ramp, screen heights

// The picture the earlier passes would leave: random RGBA8 texels, the same in every test.
ScenePicture makeInputPicture() { return makeNoisePicture(pictureWidth, pictureHeight, 987654321); }

struct PassSettings {
    int showDebugInfo;
    float values[16];  // iFader0 to iFader7, then iDial0 to iDial7
};

// The share of a pixel's colour that the border leaves: 1 - sm(|box distance| - 0.005).
float borderShare(int x, int y) {
    float halfX = 0.5f * pictureWidth / pictureHeight, halfY = 0.5f;
    float u = uvX(x, pictureWidth, pictureHeight), v = uvY(y, pictureHeight);
    float dx = std::fabs(u) - halfX, dy = std::fabs(v) - halfY;
    float box =
        std::hypot(std::fmax(dx, 0.0f), std::fmax(dy, 0.0f)) + std::fmin(std::fmax(dx, dy), 0.0f);
    float d = std::fabs(box) - 0.005f;
    float t = std::fmin(std::fmax((d - ramp) / (-2 * ramp), 0.0f), 1.0f);
    return 1 - t * t * (3 - 2 * t);
}

class FinalPassTest : public GlTest {
protected:
    // Links program 4 once, as the demo does, so llvmpipe compiles it once for all draws.
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        linkPassProgram(FinalPassProgram, true);
    }

    // Draws the pass once per settings over the input picture, with the uniforms and texture
    // units of the frame loop, into a float framebuffer of the picture's size.
    static std::vector<RenderedImage> draw(const ScenePicture &input,
                                           const std::vector<PassSettings> &settings) {
        const ShaderProgram &pass = programTable[FinalPassProgram];
        GLuint program = pass.handle;
        auto setUniforms = [&](size_t k) {
            setTextPassUniforms(program, pictureWidth, pictureHeight, 75.25f);
            glUniform1i(glGetUniformLocation(program, "iShowDebugInfo"), settings[k].showDebugInfo);
            // The faders and dials are the last sixteen uniforms of the program's list.
            for (int i = 0; i < 16; i++)
                glUniform1f(
                    glGetUniformLocation(program, pass.uniforms[pass.uniformCount - 16 + i].name),
                    settings[k].values[i]);
        };
        return drawPass(program, pictureWidth, pictureHeight, {0, 0, pictureWidth, pictureHeight},
                        input.texture, fontTexture, settings.size(), setUniforms);
    }
};

// Largest change of a colour channel at one pixel between two pictures.
float change(const RenderedImage &a, const RenderedImage &b, int x, int y) {
    float largest = 0.0f;
    for (int channel = 0; channel < 3; channel++)
        largest = std::fmax(largest, std::fabs(a.pixel(x, y)[channel] - b.pixel(x, y)[channel]));
    return largest;
}

TEST_F(FinalPassTest, EveryUniformOfTheDebugDisplayIsRead) {
    // iTime is uploaded by the frame but not read by this pass.
    const ShaderProgram &pass = programTable[FinalPassProgram];
    for (int k = 0; k < pass.uniformCount; k++) {
        if (strcmp(pass.uniforms[k].name, "iTime") == 0) continue;
        EXPECT_GE(pass.uniforms[k].location, 0) << pass.uniforms[k].name;
    }
}

TEST_F(FinalPassTest, OnlyDebugInfoOneDrawsTheDisplayOverTheFramedCopy) {
    const struct {
        int showDebugInfo;
        bool shown;
    } cases[] = {{0, false}, {2, false}, {-1, false}, {1, true}};
    ScenePicture input = makeInputPicture();
    std::vector<PassSettings> settings;
    for (const auto &c : cases) settings.push_back({c.showDebugInfo, {}});
    std::vector<RenderedImage> images = draw(input, settings);
    glDeleteTextures(1, &input.texture);

    for (size_t k = 0; k < images.size(); k++) {
        float largest = 0.0f;  // difference from the framed copy
        int middle = 0, changedInMiddle = 0;
        for (int y = 0; y < pictureHeight; y++)
            for (int x = 0; x < pictureWidth; x++) {
                float pixelChange = 0.0f;
                for (int channel = 0; channel < 3; channel++)
                    pixelChange = std::fmax(
                        pixelChange, std::fabs(images[k].pixel(x, y)[channel] -
                                               borderShare(x, y) * input.texel(x, y, channel)));
                largest = std::fmax(largest, pixelChange);
                float u = uvX(x, pictureWidth, pictureHeight), v = uvY(y, pictureHeight);
                if (std::fabs(u) < 0.6f && std::fabs(v) < 0.25f) {
                    middle++;
                    changedInMiddle += pixelChange > 0.01f;
                }
            }
        if (cases[k].shown)
            EXPECT_GT(changedInMiddle, 0.9 * middle) << "iShowDebugInfo " << cases[k].showDebugInfo;
        else
            EXPECT_LE(largest, 1e-5f) << "iShowDebugInfo " << cases[k].showDebugInfo;
    }
}

TEST_F(FinalPassTest, EachFaderAndDialFillsItsOwnBarAndWritesItsValue) {
    // Bar k of a column is centred 0.05 * k below y = 0.2; the dials stand 0.76 to the right of
    // the faders. The fill runs from the bar's left end to (2 * value - 1) of its half-width.
    const struct {
        int index;  // 0 to 7 the faders, 8 to 15 the dials
        float value;
    } cases[] = {{3, 1.0f}, {0, 0.5f}, {13, 1.0f}, {15, 0.5f}};
    ScenePicture input = makeInputPicture();
    std::vector<PassSettings> settings = {{1, {}}};
    for (const auto &c : cases) {
        PassSettings setting = {1, {}};
        setting.values[c.index] = c.value;
        settings.push_back(setting);
    }
    std::vector<RenderedImage> images = draw(input, settings);
    glDeleteTextures(1, &input.texture);
    const RenderedImage &allZero = images[0];

    for (size_t k = 0; k < 4; k++) {
        const RenderedImage &image = images[k + 1];
        const int row = cases[k].index % 8, column = cases[k].index / 8;
        const float barX = -0.52f + 0.76f * column, textX = -0.38f + 0.76f * column;
        const float rowY = 0.2f - 0.05f * row;
        const std::string name = (column ? "dial " : "fader ") + std::to_string(row);

        // The fill reaches 0.8 * 0.015 from the bar's centre line, the digits 0.7 * 0.009,
        // each blurred by the ramp: nothing else may change, not even the neighbouring bars.
        float outside = 0.0f, text = 0.0f;
        for (int y = 0; y < pictureHeight; y++)
            for (int x = 0; x < pictureWidth; x++) {
                float u = uvX(x, pictureWidth, pictureHeight), v = uvY(y, pictureHeight);
                bool inRow = std::fabs(v - rowY) < 0.012f + ramp + 0.002f &&
                             u > barX - 0.1f - ramp - 0.002f && u < textX + 0.24f;
                if (!inRow) outside = std::fmax(outside, change(image, allZero, x, y));
                if (inRow && u > textX - 0.01f)
                    text = std::fmax(text, change(image, allZero, x, y));
            }
        EXPECT_EQ(outside, 0.0f) << name;
        EXPECT_GT(text, 0.05f) << name << ": the value is not written beside its bar";

        const int y = pixelY(rowY, pictureHeight);
        const int left = pixelX(barX - 0.05f, pictureWidth, pictureHeight);
        const int right = pixelX(barX + 0.05f, pictureWidth, pictureHeight);
        EXPECT_GT(change(image, allZero, left, y), 0.2f) << name;
        if (cases[k].value == 1.0f)
            EXPECT_GT(change(image, allZero, right, y), 0.2f) << name;
        else
            EXPECT_EQ(change(image, allZero, right, y), 0.0f) << name;
    }
}

}  // namespace
