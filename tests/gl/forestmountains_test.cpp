// The Forest Mountains scene on llvmpipe: the rays that rise, or cross z = 0 beyond the sky
// sphere, get the sky, and the valley floor drowns in the flat mist colour.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "glsl_sources.h"
#include "tests/gl/scenefixture.h"

namespace {

struct ScreenPoint {
    double u, v;  // screen heights from the centre of the picture, as the scenes' uv
};

// A Forest Mountains probe: pixel i of a one-row target is one sample of mainImage at iTime
// for points[i] of a screen whose size the test sets as iResolution.
std::string mountainsProbe(const std::string &source, const std::vector<ScreenPoint> &points) {
    std::ostringstream text;
    text.precision(9);
    text << "void main()\n{\n    const vec2 points[" << points.size() << "] = vec2["
         << points.size() << "](";
    for (size_t i = 0; i < points.size(); i++)
        text << (i ? ", " : "") << "vec2(" << points[i].u << ", " << points[i].v << ")";
    text << ");\n"
            "    vec2 uv = points[int(gl_FragCoord.x)];\n"
            "    mainImage(fragColor, 2.*uv*iResolution.y+.5*iResolution, iTime);\n"
            "}\n";
    return withMain(source, text.str());
}

class ForestMountainsTest : public SceneTest {};

// The grade of the last step: a tenth of yellow-green mixed into every pixel.
void grade(const double in[3], double out[3]) {
    const double tint[3] = {0.71, 0.95, 0.38};
    for (int k = 0; k < 3; k++) out[k] = 0.9 * in[k] + 0.1 * tint[k];
}

TEST_F(ForestMountainsTest, RisingRaysAndRaysCrossingZeroBeyondTheSkySphereGetTheSky) {
    // The sky painted one marker colour. At a render height of 720 the sun's glow and core end
    // 0.26 from its centre (0, 0.15), so the probed points far from it show the graded marker
    // exactly where the ray took the sky branch.
    const double marker[3] = {0.2, 0.5, 0.7};
    std::string markedSky = withDefinition(
        glsl_scenes_forestmountains, "void evening_sky(in vec2 uv, out vec3 col)",
        "void evening_sky(in vec2 uv, out vec3 col)\n{\n    col = vec3(.2,.5,.7);\n}\n");
    ASSERT_NE(markedSky, "");
    double expected[3];
    grade(marker, expected);

    // The unnormalised ray is (u, 1 + 0.0995 v, 0.995 v - 0.1): it rises above v = 0.1005,
    // crosses z = 0 beyond the sphere's far side (about 21 away) above v = 0.095, and before
    // it below.
    struct Case {
        ScreenPoint point;
        bool sky;
    };
    const Case cases[] = {
        {{-0.40, 0.24}, true},  {{0.40, 0.20}, true},   {{-0.42, 0.105}, true},
        {{0.42, 0.0985}, true}, {{0.42, 0.090}, false}, {{-0.40, 0.05}, false},
        {{0.30, -0.20}, false},
    };
    std::vector<ScreenPoint> points;
    for (const Case &c : cases) points.push_back(c.point);
    for (float time : {0.0f, 17.0f}) {
        RenderedImage image = renderScene(mountainsProbe(markedSky, points), (int)points.size(), 1,
                                          time, 1280.0f, 720.0f);
        ASSERT_EQ(image.log, "");
        for (size_t i = 0; i < points.size(); i++) {
            const float *p = image.pixel((int)i, 0);
            double difference = 0;
            for (int k = 0; k < 3; k++)
                difference = std::fmax(difference, std::fabs(p[k] - expected[k]));
            if (cases[i].sky)
                EXPECT_LT(difference, 1e-5)
                    << "uv " << points[i].u << ", " << points[i].v << " at t = " << time;
            else
                EXPECT_GT(difference, 0.02)
                    << "uv " << points[i].u << ", " << points[i].v << " at t = " << time;
        }
    }
}

TEST_F(ForestMountainsTest, ValleyBelowTheMistFloorShowsTheFlatMistColour) {
    // At iTime 10 the valley runs through the bottom middle of the picture, below z = -1,
    // while the hills beside it stay above the floor. All points lie more than 0.26 from the
    // sun, out of its glow at a render height of 720. The mist mixes by x.z², which the march
    // brings within 0.001 of the floor, so the colour matches to about 0.001.
    const double mist[3] = {0.5 * 0.89, 0.5 * 0.66, 0.5 * 0.47};
    double expected[3];
    grade(mist, expected);
    const std::vector<ScreenPoint> valley = {
        {0.14, -0.2}, {0.18, -0.23}, {0.12, -0.15}, {0.09, -0.1}, {0.16, -0.18}};
    const std::vector<ScreenPoint> hills = {{-0.35, -0.2}, {0.4, -0.22}};
    std::vector<ScreenPoint> points = valley;
    points.insert(points.end(), hills.begin(), hills.end());

    RenderedImage image = renderScene(mountainsProbe(glsl_scenes_forestmountains, points),
                                      (int)points.size(), 1, 10.0f, 1280.0f, 720.0f);
    ASSERT_EQ(image.log, "");
    for (size_t i = 0; i < points.size(); i++) {
        const float *p = image.pixel((int)i, 0);
        double difference = 0;
        for (int k = 0; k < 3; k++)
            difference = std::fmax(difference, std::fabs(p[k] - expected[k]));
        if (i < valley.size())
            EXPECT_LT(difference, 2e-3) << "valley uv " << points[i].u << ", " << points[i].v
                                        << ": " << p[0] << ", " << p[1] << ", " << p[2];
        else
            EXPECT_GT(difference, 0.02) << "hill uv " << points[i].u << ", " << points[i].v;
    }
}

}  // namespace
