// The second post pass on llvmpipe, linked as the demo links it: the anti-aliasing filter
// against a reference computed here, the fades, the opening card, the time counter of the
// top strip changing only where its digits change, and the colours of the makers' name.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "shaders/fonttexture.h"
#include "shaders/shadertables.h"
#include "tests/gl/glfixture.h"
#include "tests/gl/passfixture.h"

namespace {

// Sides that are not powers of two, like the large pictures below, so that llvmpipe compiles
// one variant of the shader for all draws.
const int pictureWidth = 48;   // pixels
const int pictureHeight = 27;  // pixels
const int stripRow = 24;       // the first row above uv.y = 0.38 at 27 pixels: the top strip
const int borderPixels = 2;    // rows and columns along each edge reached by the border

// The picture the first pass would leave: random RGBA8 texels, the same in every test.
ScenePicture makeInputPicture(int width, int height) {
    return makeNoisePicture(width, height, 12345);
}

struct PassSettings {
    float time;  // iTime, seconds
    float fsaa;  // iFSAA
};

class PostPass2Test : public GlTest {
protected:
    // Links program 2 once, as the demo does, so llvmpipe compiles it once for all draws.
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        linkPassProgram(PostPass2Program, true);
    }

    // Draws the pass once per settings over the input picture, with the uniforms and texture
    // units of the frame loop, into a float framebuffer of the input's size. Only the region
    // is drawn (a scissor) and read back, so a part of a large picture costs little.
    static std::vector<RenderedImage> draw(const ScenePicture &input,
                                           const std::vector<PassSettings> &settings,
                                           Region region = {0, 0, 0, 0}) {
        if (region.width == 0) region = {0, 0, input.width, input.height};
        GLuint program = programTable[PostPass2Program].handle;
        auto setUniforms = [&](size_t k) {
            setTextPassUniforms(program, input.width, input.height, settings[k].time);
            glUniform1f(glGetUniformLocation(program, "iFSAA"), settings[k].fsaa);
        };
        return drawPass(program, input.width, input.height, region, input.texture, fontTexture,
                        settings.size(), setUniforms);
    }

    // The same at iFSAA 1 and the time of each case, over all of the input.
    template <typename Case, size_t count>
    static std::vector<RenderedImage> drawAtTimes(const ScenePicture &input,
                                                  const Case (&cases)[count]) {
        std::vector<PassSettings> settings;
        for (const Case &c : cases) settings.push_back({c.time, 1.0f});
        return draw(input, settings);
    }

    // Largest difference of a colour channel from f(x, y, channel) over the pixels that
    // neither the top strip nor the border reaches.
    static float largestInteriorError(const RenderedImage &image,
                                      const std::function<float(int, int, int)> &expected) {
        float largest = 0.0f;
        for (int y = borderPixels; y < stripRow; y++)
            for (int x = borderPixels; x < image.width - borderPixels; x++)
                for (int channel = 0; channel < 3; channel++)
                    largest = std::fmax(
                        largest, std::fabs(image.pixel(x, y)[channel] - expected(x, y, channel)));
        return largest;
    }
};

TEST_F(PostPass2Test, FilterIsTheMeanOfAnEvenGridOverThreePixels) {
    // Counts that the dialog never gives take the nearest square side from 1 to 6.
    const struct {
        float fsaa;
        int perAxis;  // samples per axis expected
    } cases[] = {{1, 1}, {4, 2},  {9, 3}, {16, 4}, {25, 5}, {36, 6},
                 {0, 1}, {-4, 1}, {2, 1}, {12, 3}, {50, 6}};
    ScenePicture input = makeInputPicture(pictureWidth, pictureHeight);
    std::vector<PassSettings> settings;
    for (const auto &c : cases) settings.push_back({100.0f, c.fsaa});
    std::vector<RenderedImage> images = draw(input, settings);
    glDeleteTextures(1, &input.texture);

    for (size_t k = 0; k < images.size(); k++) {
        const int n = cases[k].perAxis;
        const double step = 3.0 / std::max(n - 1, 1);  // pixels between samples
        auto reference = [&](int x, int y, int channel) {
            float sum = 0.0f;
            for (int i = 0; i < n; i++)
                for (int j = 0; j < n; j++)
                    sum += input.bilinear(x + (i - 0.5 * (n - 1)) * step,
                                          y + (j - 0.5 * (n - 1)) * step, channel);
            return sum / float(n * n);
        };
        // One sample at the pixel centre is an exact copy; llvmpipe filters 8-bit texels in
        // 8-bit steps, so a mean of filtered samples is within about a step of the reference.
        float tolerance = n == 1 ? 1e-6f : 1.5f / 255;
        EXPECT_LE(largestInteriorError(images[k], reference), tolerance)
            << "iFSAA " << cases[k].fsaa;
    }
}

TEST_F(PostPass2Test, FadesInOverFiveSecondsAndOutBetween184And186) {
    const struct {
        float time;        // seconds
        float brightness;  // fraction of the input left
    } cases[] = {{0.0f, 0.0f},   {2.5f, 0.5f},   {100.0f, 1.0f},
                 {185.0f, 0.5f}, {186.0f, 0.0f}, {188.0f, 0.0f}};
    ScenePicture input = makeInputPicture(pictureWidth, pictureHeight);
    std::vector<RenderedImage> images = drawAtTimes(input, cases);
    glDeleteTextures(1, &input.texture);

    for (size_t k = 0; k < images.size(); k++) {
        float brightness = cases[k].brightness;
        EXPECT_LE(largestInteriorError(images[k],
                                       [&](int x, int y, int channel) {
                                           return brightness * input.texel(x, y, channel);
                                       }),
                  1e-6f)
            << "at " << cases[k].time << " s";
        if (brightness == 0.0f) {
            // Black all over, the text of the top strip included.
            float brightest = 0.0f;
            for (size_t i = 0; i < images[k].rgba.size(); i++)
                if (i % 4 != 3) brightest = std::fmax(brightest, images[k].rgba[i]);
            EXPECT_EQ(brightest, 0.0f) << "at " << cases[k].time << " s";
        }
    }
}

TEST_F(PostPass2Test, OpeningCardShowsOnlyBetween10And15Seconds) {
    const struct {
        float time;  // seconds
        bool shown;
    } cases[] = {{9.0f, false}, {12.0f, true}, {16.0f, false}};
    ScenePicture input = makeInputPicture(pictureWidth, pictureHeight);
    std::vector<RenderedImage> images = drawAtTimes(input, cases);
    glDeleteTextures(1, &input.texture);

    for (size_t k = 0; k < images.size(); k++) {
        // The middle of the card, its two lines of letters on the plate: white letters on
        // black leave only greys, which the random input almost never is.
        int pixels = 0, grey = 0, unchanged = 0;
        for (int y = 0; y < pictureHeight; y++)
            for (int x = 0; x < pictureWidth; x++) {
                float u = uvX(x, pictureWidth, pictureHeight), v = uvY(y, pictureHeight);
                if (u < -0.6f || u > -0.3f || std::fabs(v) > 0.04f) continue;
                const float *p = images[k].pixel(x, y);
                pixels++;
                if (std::fabs(p[0] - p[1]) < 1e-6f && std::fabs(p[1] - p[2]) < 1e-6f) grey++;
                float change = 0.0f;
                for (int channel = 0; channel < 3; channel++)
                    change = std::fmax(change, std::fabs(p[channel] - input.texel(x, y, channel)));
                if (change <= 1e-6f) unchanged++;
            }
        ASSERT_GT(pixels, 10);
        if (cases[k].shown)
            EXPECT_EQ(grey, pixels) << "at " << cases[k].time << " s";
        else
            EXPECT_EQ(unchanged, pixels) << "at " << cases[k].time << " s";
    }
}

TEST_F(PostPass2Test, TopStripCounterChangesOnlyWhereItsDigitsChange) {
    // At 720 pixels, where a digit is ten pixels tall; only the top-right corner is drawn.
    const int width = 1280, height = 720;  // pixels
    const Region corner = {1184, 664, 96, 56};
    const float a = float(width) / height, size = 0.01f;
    const float timeX = 0.45f * 0.975f * a, timeY = 0.45f * 1.05f, millisecondsY = 0.45f;
    const struct {
        float earlier, later;  // seconds
        float row;             // y of the line that changes
        int place;             // the character place that changes
    } cases[] = {
        {75.25f, 76.25f, timeY, 4},          // 01:15 to 01:16
        {75.25f, 135.25f, timeY, 1},         // 01:15 to 02:15
        {75.25f, 75.75f, millisecondsY, 2},  // 250 to 750
    };
    ScenePicture input = makeInputPicture(width, height);
    std::vector<PassSettings> settings;
    for (const auto &c : cases) {
        settings.push_back({c.earlier, 1.0f});
        settings.push_back({c.later, 1.0f});
    }
    std::vector<RenderedImage> images = draw(input, settings, corner);
    glDeleteTextures(1, &input.texture);

    // A glyph at place k is centred at 2k * size - 0.7 * size and reaches 0.7 * size from its
    // centre; the coverage ramp adds 1.5 pixels, and one more pixel is slack.
    const float reach = 0.7f * size + 2.5f / height;
    for (size_t k = 0; k < 3; k++) {
        const RenderedImage &earlier = images[2 * k], &later = images[2 * k + 1];
        float centreX = timeX + (2 * cases[k].place - 0.7f) * size;
        float inside = 0.0f, outside = 0.0f;
        for (int y = 0; y < corner.height; y++)
            for (int x = 0; x < corner.width; x++) {
                bool near = std::fabs(uvX(corner.x + x, width, height) - centreX) < reach &&
                            std::fabs(uvY(corner.y + y, height) - cases[k].row) < reach;
                float &largest = near ? inside : outside;
                for (int channel = 0; channel < 3; channel++)
                    largest = std::fmax(largest, std::fabs(earlier.pixel(x, y)[channel] -
                                                           later.pixel(x, y)[channel]));
            }
        EXPECT_GT(inside, 0.2f) << cases[k].earlier << " s against " << cases[k].later << " s";
        EXPECT_EQ(outside, 0.0f) << cases[k].earlier << " s against " << cases[k].later << " s";
    }
}

TEST_F(PostPass2Test, MakersNameIsHalfWhiteWithASalmonOutline) {
    // The first two letters of the name at 720 pixels, where a letter is 20 pixels tall.
    const int width = 1280, height = 720;  // pixels
    const Region letters = {100, 660, 64, 36};
    ScenePicture input = makeInputPicture(width, height);
    std::vector<RenderedImage> images = draw(input, {{75.25f, 1.0f}}, letters);
    glDeleteTextures(1, &input.texture);

    // Inside a letter the colour is halfway to white; on the outline it is salmon, to within
    // a few hundredths, since at 720 pixels the outline is about as wide as the coverage ramp.
    int halfWhite = 0, salmon = 0;
    for (int y = 0; y < letters.height; y++)
        for (int x = 0; x < letters.width; x++) {
            const float *p = images[0].pixel(x, y);
            bool isHalfWhite = true;
            for (int channel = 0; channel < 3; channel++) {
                float expected = 0.5f * (input.texel(letters.x + x, letters.y + y, channel) + 1);
                isHalfWhite &= std::fabs(p[channel] - expected) < 1e-5f;
            }
            halfWhite += isHalfWhite;
            salmon += std::fabs(p[0] - 1.0f) < 0.05f && std::fabs(p[1] - 0.4f) < 0.05f &&
                      std::fabs(p[2] - 0.39f) < 0.05f;
        }
    EXPECT_GT(halfWhite, 50);
    EXPECT_GT(salmon, 100);
}

}  // namespace
