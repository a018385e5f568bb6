// The loading screen on llvmpipe: it compiles and links alone as the demo links it, its
// wings lie flat at progress 0 and 0.5 and fill with colour from below, its colours stay
// in range, and its closed-form Bezier distance agrees with a brute-force search.
#include <cmath>
#include <string>
#include <vector>

#include "base/quad.h"
#include "glsl_sources.h"
#include "shaders/shadertables.h"
#include "tests/gl/glfixture.h"

namespace {

class LoadingScreenTest : public GlTest {};

const int pictureWidth = 48;   // pixels
const int pictureHeight = 27;  // pixels; rows from 14 up have every sample above the centre

// Draws program 0 once per progress value into one small float framebuffer and reads each
// picture back, bottom row first. One program for all draws, so llvmpipe compiles it once.
std::vector<std::vector<float>> drawLoadingScreen(const std::vector<float> &progresses) {
    ShaderProgram &program = programTable[LoadingScreenProgram];
    linkProgram(program, symbolTable);
    EXPECT_EQ(program.linkStatus, 1) << (program.log ? program.log : "");

    GLuint texture = 0, framebuffer = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, pictureWidth, pictureHeight, 0, GL_RGBA, GL_FLOAT,
                 nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glViewport(0, 0, pictureWidth, pictureHeight);

    std::vector<std::vector<float>> pictures;
    for (float progress : progresses) {
        glClearColor(-1.0f, -1.0f, -1.0f, -1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program.handle);
        glUniform2f(program.uniforms[0].location, (float)pictureWidth, (float)pictureHeight);
        glUniform1f(program.uniforms[1].location, progress);
        drawFullscreenQuad();
        glUseProgram(0);
        std::vector<float> rgba(size_t(pictureWidth) * pictureHeight * 4);
        glReadPixels(0, 0, pictureWidth, pictureHeight, GL_RGBA, GL_FLOAT, rgba.data());
        pictures.push_back(rgba);
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &texture);
    return pictures;
}

// Largest difference of the colour channels of two pictures over the rows [rowBegin, rowEnd)
// and the columns [columnBegin, columnEnd).
float largestDifference(const std::vector<float> &a, const std::vector<float> &b, int rowBegin,
                        int rowEnd, int columnBegin = 0, int columnEnd = pictureWidth) {
    float largest = 0.0f;
    for (int y = rowBegin; y < rowEnd; y++)
        for (int x = columnBegin; x < columnEnd; x++)
            for (int channel = 0; channel < 3; channel++) {
                size_t i = (size_t(y) * pictureWidth + x) * 4 + channel;
                largest = std::fmax(largest, std::fabs(a[i] - b[i]));
            }
    return largest;
}

TEST_F(LoadingScreenTest, CompilesAndLinksAloneWithItsTwoUniforms) {
    ShaderProgram &program = programTable[LoadingScreenProgram];
    linkProgram(program, symbolTable);
    ASSERT_EQ(symbolTable[program.symbols[0]].compileStatus, 1)
        << symbolTable[program.symbols[0]].log;
    ASSERT_EQ(program.linkStatus, 1) << program.log;
    EXPECT_GE(program.uniforms[0].location, 0) << "iResolution";
    EXPECT_GE(program.uniforms[1].location, 0) << "iProgress";
}

TEST_F(LoadingScreenTest, WingsLieFlatAtHalfProgressAndFillWithColourFromBelow) {
    std::vector<std::vector<float>> pictures = drawLoadingScreen({0.0f, 0.25f, 0.5f});
    ASSERT_EQ(pictures.size(), 3u);
    const std::vector<float> &atStart = pictures[0], &swung = pictures[1], &atHalf = pictures[2];

    for (const std::vector<float> &picture : pictures) {
        int outside = 0;
        for (size_t i = 0; i < picture.size(); i++) {
            bool inRange = picture[i] >= 0.0f && picture[i] <= 1.0f;  // false for NaN too
            if (!inRange || (i % 4 == 3 && picture[i] != 1.0f)) outside++;
        }
        EXPECT_EQ(outside, 0) << "channels outside [0, 1] or alpha other than 1";
    }

    // Flat at 0 and 0.5, so the two differ only where the colour has filled the wing up
    // to its centre line: below the middle of the screen, never above it.
    EXPECT_LT(largestDifference(atStart, atHalf, 14, pictureHeight), 1e-4f);
    EXPECT_GT(largestDifference(atStart, atHalf, 0, 13), 0.1f);
    // The grey of an unfilled wing is darker in every channel than its colour, so wherever
    // the two differ the picture at 0.5 must be the brighter one.
    int darkerAtHalf = 0;
    for (size_t i = 0; i < size_t(14) * pictureWidth * 4; i++)
        if (atHalf[i] < atStart[i] - 1e-4f) darkerAtHalf++;
    EXPECT_EQ(darkerAtHalf, 0) << "colour where the wing should still be grey";

    // Swung at 0.25: the wings move above the middle too, but the blobs far to the left
    // and right of the butterfly do not change with the progress.
    EXPECT_GT(largestDifference(atStart, swung, 14, pictureHeight), 0.1f);
    for (const std::vector<float> *other : {&swung, &atHalf}) {
        EXPECT_EQ(largestDifference(atStart, *other, 0, pictureHeight, 0, 10), 0.0f);
        EXPECT_EQ(
            largestDifference(atStart, *other, 0, pictureHeight, pictureWidth - 10, pictureWidth),
            0.0f);
    }
}

// A point on the quadratic Bezier curve (p0, p1, p2) at parameter t.
void bezierPoint(const float *p0, const float *p1, const float *p2, double t, double &x,
                 double &y) {
    x = (1 - t) * (1 - t) * p0[0] + 2 * (1 - t) * t * p1[0] + t * t * p2[0];
    y = (1 - t) * (1 - t) * p0[1] + 2 * (1 - t) * t * p1[1] + t * t * p2[1];
}

TEST_F(LoadingScreenTest, BezierDistanceMatchesABruteForceSearch) {
    // The wing's three curves (the last with its first two control points equal) and a
    // tight bend, each probed on a grid of points around it.
    const float curves[][3][2] = {{{0.6f, 0.4f}, {0.0f, 0.4f}, {0.0f, 0.0f}},
                                  {{0.0f, 0.0f}, {0.0f, -0.2f}, {0.1f, -0.2f}},
                                  {{0.1f, -0.2f}, {0.1f, -0.2f}, {0.4f, -0.4f}},
                                  {{-0.3f, 0.0f}, {0.0f, 0.9f}, {0.3f, 0.0f}}};
    const int curveCount = sizeof curves / sizeof curves[0];
    const int columns = 16, rows = 12;  // grid points per curve

    // The probe is the loading screen's own source with its entry renamed, so that it runs
    // the shader's dspline2 and nothing else.
    std::string source = glsl_loading_loadingscreen;
    size_t entry = source.find("void main()");
    ASSERT_NE(entry, std::string::npos);
    source.replace(entry, 11, "void loadingscreenmain()");
    // Row r of the probe picture is grid row r % rows of curve r / rows.
    source += "const int rows = " + std::to_string(rows) + ";\n";
    source += "uniform vec2 controlPoints[" + std::to_string(3 * curveCount) + "];\n";
    source += R"(
void main() {
    int curve = int(gl_FragCoord.y) / rows;
    vec2 cell = floor(gl_FragCoord.xy) - vec2(0., float(curve * rows));
    vec2 x = vec2(-.5, -.7) + cell * vec2(.1, .12);
    float d;
    dspline2(x, controlPoints[3*curve], controlPoints[3*curve+1], controlPoints[3*curve+2], d);
    fragColor = vec4(d, x, 1.);
}
)";
    RenderedImage image = renderProgram({source}, columns, rows * curveCount, [&](GLuint program) {
        for (int i = 0; i < 3 * curveCount; i++) {
            std::string name = "controlPoints[" + std::to_string(i) + "]";
            glUniform2f(glGetUniformLocation(program, name.c_str()), curves[i / 3][i % 3][0],
                        curves[i / 3][i % 3][1]);
        }
    });
    ASSERT_EQ(image.log, "");

    for (int curve = 0; curve < curveCount; curve++) {
        const float *p0 = curves[curve][0], *p1 = curves[curve][1], *p2 = curves[curve][2];
        for (int row = 0; row < rows; row++)
            for (int column = 0; column < columns; column++) {
                const float *probe = image.pixel(column, curve * rows + row);
                double nearest = 1e9;
                for (int step = 0; step <= 20000; step++) {
                    double x, y;
                    bezierPoint(p0, p1, p2, step / 20000.0, x, y);
                    nearest = std::fmin(nearest, std::hypot(probe[1] - x, probe[2] - y));
                }
                EXPECT_NEAR(probe[0], nearest, 1e-4)
                    << "curve " << curve << " at (" << probe[1] << ", " << probe[2] << ")";
            }
    }
}

}  // namespace
