// The first post pass on llvmpipe: it links alone with its uniforms, shows the scene image
// only in the band across the middle with the metal plate above and below, and draws the
// emblem table as filled letters with holes in their counters, orange on the plate, between
// two sparkles.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "glsl_sources.h"
#include "shaders/shadertables.h"
#include "tests/gl/glfixture.h"
#include "tests/gl/passfixture.h"

namespace {

// Links program 3 once for the suite, as the demo does.
class PostPass1Test : public GlTest {
protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        linkPassProgram(PostPass1Program, false);
    }
};

// Draws post pass 1 for a screen of width x height pixels with `scene` on unit 0, but only
// the pixels of `area` (the rest is scissored away to keep llvmpipe's work small), into a
// float target so that values outside [0, 1] would show. The uniforms are set by their
// places in the program's list, as the frame loop sets them: iFSAA, iResolution, iChannel0,
// iTime. Returns the area's RGBA floats, bottom row first.
std::vector<float> drawPostPass1(const ShaderProgram &program, GLuint scene, int width, int height,
                                 Region area, float time = 20.5f) {
    auto setUniforms = [&](size_t) {
        glUniform1f(program.uniforms[0].location, 4.0f);
        glUniform2f(program.uniforms[1].location, (float)width, (float)height);
        glUniform1i(program.uniforms[2].location, 0);
        glUniform1f(program.uniforms[3].location, time);
    };
    return drawPass(program.handle, width, height, area, scene, 0, 1, setUniforms)[0].rgba;
}

// The pixel of a width x height screen that holds the point uv (screen heights from the
// centre).
Region pixelAt(double u, double v, int width, int height) {
    return {pixelX(u, width, height), pixelY(v, height), 1, 1};
}

// The same for the emblem table point (px, py), which the pass draws at
// uv = (px / 1.43 + 0.38, py / 4.4 + 0.4375).
Region emblemPixel(double px, double py, int width, int height) {
    return pixelAt(px / 1.43 + 0.38, py / 4.4 + 0.4375, width, height);
}

TEST_F(PostPass1Test, SceneShowsInTheBandAndThePlateHidesIt) {
    const ShaderProgram &program = programTable[PostPass1Program];
    ASSERT_EQ(program.linkStatus, 1) << (program.log ? program.log : "");
    EXPECT_GE(program.uniforms[1].location, 0) << "iResolution";
    EXPECT_GE(program.uniforms[2].location, 0) << "iChannel0";
    EXPECT_GE(program.uniforms[3].location, 0) << "iTime";

    // A scene of random texels (0.2 to 0.8 in every channel) against a uniform grey one.
    // The pass mixes the scene with the grid by at most 10 % and adds the same scan lines
    // to both, so in the band the two outputs differ by the scene difference within 10 %.
    const int width = 96, height = 72;  // pixels
    std::vector<uint8_t> noisy = randomTexels(width, height, 12345, 51, 204);
    std::vector<uint8_t> grey(noisy.size(), 128);
    GLuint noisyScene = makeSceneTexture(width, height, noisy);
    GLuint greyScene = makeSceneTexture(width, height, grey);
    std::vector<float> a = drawPostPass1(program, noisyScene, width, height, {0, 0, width, height});
    std::vector<float> b = drawPostPass1(program, greyScene, width, height, {0, 0, width, height});
    glDeleteTextures(1, &noisyScene);
    glDeleteTextures(1, &greyScene);

    for (const std::vector<float> *picture : {&a, &b}) {
        int outside = 0;
        for (size_t i = 0; i < picture->size(); i++) {
            bool inRange = (*picture)[i] >= 0.0f && (*picture)[i] <= 1.0f;  // false for NaN
            if (!inRange || (i % 4 == 3 && (*picture)[i] != 1.0f)) outside++;
        }
        EXPECT_EQ(outside, 0) << "channels outside [0, 1] or alpha other than 1";
    }

    // The band's ragged edge lies where |uv.y + 0.025| is between 0.375 and 0.425; its lines
    // and the coverage ramp reach 1.5 pixels and 0.002 further.
    const double ramp = 1.5 / height;
    double bandPlate = 0.0, bandScene = 0.0, platePlate = 0.0, plateScene = 0.0;
    int bandRows = 0, plateRows = 0;
    for (int y = 0; y < height; y++) {
        double edge = std::fabs((y + 0.5) / height - 0.5 + 0.025);
        bool band = edge < 0.375 - ramp - 0.01;
        bool plate = edge > 0.425 + ramp + 0.005;
        bandRows += band;
        plateRows += plate;
        for (int x = 0; x < width && (band || plate); x++)
            for (int channel = 0; channel < 3; channel++) {
                size_t i = (size_t(y) * width + x) * 4 + channel;
                double in = noisy[i] / 255.0 - grey[i] / 255.0, out = a[i] - b[i];
                if (band) {
                    EXPECT_NEAR(out, in, 0.1 * std::fabs(in) + 2e-3)
                        << "pixel " << x << ", " << y << " channel " << channel;
                    bandPlate += std::fabs(out);
                    bandScene += std::fabs(in);
                } else {
                    platePlate += std::fabs(out);
                    plateScene += std::fabs(in);
                }
            }
    }
    ASSERT_EQ(bandRows, 50);
    ASSERT_EQ(plateRows, 7);
    // The plate only takes a faint tint of the scene (mostly grey noise and light), so the
    // difference of the scenes barely shows there.
    EXPECT_LT(platePlate, 0.1 * plateScene);
    EXPECT_GT(bandPlate, 0.9 * bandScene);
}

TEST_F(PostPass1Test, EmblemLettersAreOrangeWithHolesInTheirCountersBetweenTwoSparkles) {
    // 1280 x 720, where the fill's ramp (six pixels wide in table units of x) fits inside
    // the narrowest stroke; only the probed pixels are drawn.
    const int width = 1280, height = 720;  // pixels
    const ShaderProgram &program = programTable[PostPass1Program];
    ASSERT_EQ(program.linkStatus, 1) << (program.log ? program.log : "");
    GLuint scene = makeSceneTexture(1, 1, {128, 128, 128, 255});
    struct Probe {
        const char *where;
        double x, y;  // emblem table units
        bool inStroke;
    };
    // Strokes where the plate under the emblem is light grey (the fill is the plate's
    // colour times (4, 1.2, 0.4), so over the dark blue top edge it is dark), the two
    // counters and a gap.
    const Probe probes[] = {
        {"V near its point", -0.432, -0.11, true},
        {"E bottom bar", -0.275, -0.116, true},
        {"L bottom bar", -0.12, -0.116, true},
        {"O left side", -0.034, 0.0, true},
        {"O bottom", 0.019, -0.116, true},
        {"R stem", 0.3925, -0.1, true},
        {"R leg", 0.475, -0.1, true},
        {"O counter", 0.019, 0.0, false},
        {"R counter", 0.439, 0.058, false},
        {"gap between L and O", -0.065, 0.0, false},
    };
    for (const Probe &probe : probes) {
        Region pixel = emblemPixel(probe.x, probe.y, width, height);
        std::vector<float> rgb = drawPostPass1(program, scene, width, height, pixel);
        float r = rgb[0], g = rgb[1], b = rgb[2];
        if (probe.inStroke) {
            EXPECT_GT(r, g + 0.25f) << probe.where << ": " << r << ", " << g << ", " << b;
            EXPECT_GT(r, b + 0.25f) << probe.where << ": " << r << ", " << g << ", " << b;
        } else {
            EXPECT_LT(std::fabs(r - g), 0.1f) << probe.where << ": " << r << ", " << g << ", " << b;
        }
    }

    // The sparkles at the two ends of the emblem are brighter than white at their centres.
    for (double x : {0.03, 0.73}) {
        std::vector<float> rgb =
            drawPostPass1(program, scene, width, height, pixelAt(x, 0.47, width, height));
        EXPECT_EQ(rgb[0], 1.0f) << "sparkle at x = " << x;
        EXPECT_EQ(rgb[1], 1.0f) << "sparkle at x = " << x;
        EXPECT_EQ(rgb[2], 1.0f) << "sparkle at x = " << x;
    }
    glDeleteTextures(1, &scene);
}

TEST_F(PostPass1Test, EmblemDistanceIsNegativeInTheLettersOnlyAndExactNearTheirEdges) {
    struct Probe {
        const char *where;
        double x, y;      // emblem table units
        double expected;  // the distance, or only its sign when exact is false
        bool exact;
    };
    const Probe probes[] = {
        // Inside the strokes of every letter.
        {"V left stroke", -0.47, 0.1, -1, false},
        {"E stem", -0.316, 0.0, -1, false},
        {"E middle arm", -0.26, 0.0, -1, false},
        {"L stem", -0.17, 0.05, -1, false},
        {"L bar", -0.1, -0.116, -1, false},
        {"O left side", -0.034, 0.0, -1, false},
        {"O bottom", 0.019, -0.116, -1, false},
        {"M left stem", 0.135, 0.0, -1, false},
        {"M middle", 0.19, -0.02, -1, false},
        {"M right stem", 0.265, 0.05, -1, false},
        {"R stem", 0.39, 0.1, -1, false},
        {"R leg", 0.475, -0.1, -1, false},
        // Halfway between the sides of the I, and in the middle of the two counters.
        {"I", 0.329, 0.0, -0.016, true},
        {"O counter", 0.019, 0.0, 0.038, true},
        {"R counter", 0.439, 0.058, 0.029, true},
        // Between and beside the letters.
        {"V notch", -0.43, 0.1, 1, false},
        {"between V and E", -0.364, 0.0, 1, false},
        {"between E's arms", -0.26, 0.058, 1, false},
        {"between E and L", -0.2, 0.0, 1, false},
        {"between L and O", -0.065, 0.0, 1, false},
        {"between O and M", 0.104, 0.0, 1, false},
        {"M notch", 0.205, 0.1, 1, false},
        {"between M and I", 0.2965, 0.0, 1, false},
        {"between I and R", 0.361, 0.0, 1, false},
        {"R notch", 0.497, -0.029, 1, false},
        // Exactly below the I's left side: the upright segment there must not count as a
        // crossing, or the point would come out inside.
        {"below the I's left side", 0.313, -0.2, 0.055, true},
        // Distances are capped at 1.
        {"far away", 3.0, 3.0, 1.0, true},
    };
    const int count = sizeof probes / sizeof probes[0];

    // The pass's own source with its entry renamed, and a main that writes the distance at
    // the probe of each column.
    std::string source = glsl_passes_post1;
    size_t entry = source.find("void main()");
    ASSERT_NE(entry, std::string::npos);
    source.replace(entry, 11, "void post1main()");
    std::string size = std::to_string(count);
    source += "const vec2 probes[" + size + "] = vec2[" + size + "](";
    for (int i = 0; i < count; i++) {
        char point[64];
        snprintf(point, sizeof point, "%svec2(%.4f, %.4f)", i ? ", " : "", probes[i].x,
                 probes[i].y);
        source += point;
    }
    source +=
        ");\n"
        "void main()\n"
        "{\n"
        "    float d;\n"
        "    dvelomir(probes[int(gl_FragCoord.x)], d);\n"
        "    fragColor = vec4(d, 0., 0., 1.);\n"
        "}\n";
    RenderedImage image = renderFragmentShader(source, count, 1);
    ASSERT_EQ(image.log, "");

    for (int i = 0; i < count; i++) {
        float d = image.pixel(i, 0)[0];
        if (probes[i].exact)
            EXPECT_NEAR(d, probes[i].expected, 1e-5) << probes[i].where;
        else if (probes[i].expected < 0)
            EXPECT_LT(d, 0.0f) << probes[i].where;
        else
            EXPECT_GT(d, 0.0f) << probes[i].where;
    }
}

// The emblem table as written in the pass's source: the numbers between "float[npts](" and
// ");", comments left out.
std::vector<std::string> emblemTableNumbers() {
    std::string source = glsl_passes_post1;
    size_t begin = source.find("float[npts](");
    size_t end = source.find(");", begin);
    if (begin == std::string::npos || end == std::string::npos) return {};
    std::string table = source.substr(begin + 12, end - begin - 12);
    table = std::regex_replace(table, std::regex("//[^\n]*"), "");
    std::vector<std::string> numbers;
    std::regex item("\\s*([^,]*[^,\\s])\\s*(,|$)");
    for (auto it = std::sregex_iterator(table.begin(), table.end(), item);
         it != std::sregex_iterator(); ++it)
        numbers.push_back((*it)[1]);
    return numbers;
}

TEST(PostPass1Emblem, TableHoldsNineClosedOutlinesInsideItsBox) {
    std::string source = glsl_passes_post1;
    EXPECT_TRUE(std::regex_search(source, std::regex("const int npts = 284;")));
    std::vector<std::string> numbers = emblemTableNumbers();
    ASSERT_EQ(numbers.size(), 284u);

    std::vector<double> v;
    for (const std::string &number : numbers) {
        EXPECT_TRUE(std::regex_match(number, std::regex("-?[0-9]?\\.[0-9]{3}")))
            << number << " is not given to three decimals";
        v.push_back(std::atof(number.c_str()));
    }
    // The outlines follow each other; each segment starts where the one before ended, and
    // an outline ends where it started, after which the next one begins.
    int outlines = 1;
    double startX = v[0], startY = v[1];
    for (size_t i = 0; i < v.size(); i += 4) {
        for (size_t k = i; k < i + 4; k += 2) {
            EXPECT_TRUE(v[k] >= -0.5 && v[k] <= 0.5) << "x " << v[k] << " of segment " << i / 4;
            EXPECT_TRUE(v[k + 1] >= -0.145 && v[k + 1] <= 0.145)
                << "y " << v[k + 1] << " of segment " << i / 4;
        }
        EXPECT_FALSE(v[i] == v[i + 2] && v[i + 1] == v[i + 3])
            << "segment " << i / 4 << " is a point";
        if (i == 0) continue;
        if (v[i - 2] == startX && v[i - 1] == startY) {
            outlines++;
            startX = v[i];
            startY = v[i + 1];
        } else {
            EXPECT_TRUE(v[i] == v[i - 2] && v[i + 1] == v[i - 1])
                << "segment " << i / 4 << " does not start where segment " << i / 4 - 1 << " ends";
        }
    }
    EXPECT_TRUE(v[v.size() - 2] == startX && v[v.size() - 1] == startY)
        << "the last outline is open";
    // V, E, L, M and I, the O and the R each with the outline of its counter.
    EXPECT_EQ(outlines, 9);
}

}  // namespace
