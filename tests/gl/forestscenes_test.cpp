// The Forest Mountains and Forest Inside scenes on llvmpipe: both sources link alone and pass
// the reference compiler; in Forest Mountains the rays that rise, or cross z = 0 beyond the
// sky sphere, get the sky and the valley floor drowns in the flat mist colour; Forest Inside
// keeps its lane free of trunks.

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "glsl_sources.h"
#include "tests/gl/glfixture.h"

namespace {

// The source with the definition that starts with `header` replaced by `replacement`, a
// whole definition. Empty when the definition is not found.
std::string withFunction(const std::string &source, const std::string &header, const std::string &replacement) {
    size_t begin = source.find(header + "\n{");
    if (begin == std::string::npos) return "";
    size_t end = source.find("\n}\n", begin);
    if (end == std::string::npos) return "";
    return source.substr(0, begin) + replacement + source.substr(end + 3);
}

// The source with its own main, the last definition, replaced by `probeMain`.
std::string withMain(const std::string &source, const std::string &probeMain) {
    size_t begin = source.rfind("\nvoid main()");
    if (begin == std::string::npos) return "";
    return source.substr(0, begin + 1) + probeMain;
}

struct ScreenPoint {
    double u, v;  // screen heights from the centre of the picture, as the scenes' uv
};

// A Forest Mountains probe: pixel i of a one-row target is one sample of mainImage at iTime
// for points[i] of a screen whose size the test sets as iResolution.
std::string mountainsProbe(const std::string &source, const std::vector<ScreenPoint> &points) {
    std::ostringstream text;
    text.precision(9);
    text << "void main()\n{\n    const vec2 points[" << points.size() << "] = vec2[" << points.size() << "](";
    for (size_t i = 0; i < points.size(); i++) text << (i ? ", " : "") << "vec2(" << points[i].u << ", " << points[i].v << ")";
    text << ");\n"
            "    vec2 uv = points[int(gl_FragCoord.x)];\n"
            "    mainImage(fragColor, 2.*uv*iResolution.y+.5*iResolution, iTime);\n"
            "}\n";
    return withMain(source, text.str());
}

class ForestSceneTest : public GlTest {
protected:
    // Renders `source` into a width x height float target with iTime = time (seconds) and
    // iResolution = resolution (pixels); the faders stay 0 as in the demo.
    static RenderedImage render(const std::string &source, int width, int height, float time, float resolutionX,
                                float resolutionY) {
        return renderProgram({source}, width, height, [&](GLuint program) {
            glUniform1f(glGetUniformLocation(program, "iTime"), time);
            glUniform2f(glGetUniformLocation(program, "iResolution"), resolutionX, resolutionY);
        });
    }
};

// The grade of the last step: a tenth of yellow-green mixed into every pixel.
void grade(const double in[3], double out[3]) {
    const double tint[3] = {0.71, 0.95, 0.38};
    for (int k = 0; k < 3; k++) out[k] = 0.9 * in[k] + 0.1 * tint[k];
}

struct SceneSource {
    const char *name;
    const char *source;
    const char *file;  // below glsl/
};

const SceneSource sceneSources[] = {
    {"forestmountains", glsl_scenes_forestmountains, "scenes/forestmountains.frag"},
    {"forestinside", glsl_scenes_forestinside, "scenes/forestinside.frag"},
};

TEST_F(ForestSceneTest, EachSourceLinksAloneAndPassesTheReferenceCompilerWithoutWarnings) {
    for (const SceneSource &scene : sceneSources) {
        std::string source = scene.source;
        EXPECT_EQ(source.rfind(std::string("// ") + scene.name + ": ", 0), 0u) << scene.name;
        EXPECT_EQ(source.compare(source.find('\n') + 1, 13, "#version 130\n"), 0) << scene.name;
        EXPECT_EQ(linkLog({source}), "") << scene.name;
        ReferenceResult reference = runReferenceCompiler(glslFile(scene.file));
        EXPECT_TRUE(reference.passed) << scene.name << ":\n" << reference.output;
        EXPECT_EQ(reference.output.find("WARNING"), std::string::npos) << reference.output;
    }
}

TEST_F(ForestSceneTest, MountainsRisingRaysAndRaysCrossingZeroBeyondTheSkySphereGetTheSky) {
    // The sky painted one marker colour. At a render height of 720 the sun's glow and core end
    // 0.26 from its centre (0, 0.15), so the probed points far from it show the graded marker
    // exactly where the ray took the sky branch.
    const double marker[3] = {0.2, 0.5, 0.7};
    std::string markedSky = withFunction(glsl_scenes_forestmountains, "void evening_sky(in vec2 uv, out vec3 col)",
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
        {{-0.40, 0.24}, true},  {{0.40, 0.20}, true},  {{-0.42, 0.105}, true}, {{0.42, 0.0985}, true},
        {{0.42, 0.090}, false}, {{-0.40, 0.05}, false}, {{0.30, -0.20}, false},
    };
    std::vector<ScreenPoint> points;
    for (const Case &c : cases) points.push_back(c.point);
    for (float time : {0.0f, 17.0f}) {
        RenderedImage image = render(mountainsProbe(markedSky, points), (int)points.size(), 1, time, 1280.0f, 720.0f);
        ASSERT_EQ(image.log, "");
        for (size_t i = 0; i < points.size(); i++) {
            const float *p = image.pixel((int)i, 0);
            double difference = 0;
            for (int k = 0; k < 3; k++) difference = std::fmax(difference, std::fabs(p[k] - expected[k]));
            if (cases[i].sky)
                EXPECT_LT(difference, 1e-5) << "uv " << points[i].u << ", " << points[i].v << " at t = " << time;
            else
                EXPECT_GT(difference, 0.02) << "uv " << points[i].u << ", " << points[i].v << " at t = " << time;
        }
    }
}

TEST_F(ForestSceneTest, MountainsValleyBelowTheMistFloorShowsTheFlatMistColour) {
    // At iTime 10 the valley runs through the bottom middle of the picture, below z = -1,
    // while the hills beside it stay above the floor. All points lie more than 0.26 from the
    // sun, out of its glow at a render height of 720. The mist mixes by x.z², which the march
    // brings within 0.001 of the floor, so the colour matches to about 0.001.
    const double mist[3] = {0.5 * 0.89, 0.5 * 0.66, 0.5 * 0.47};
    double expected[3];
    grade(mist, expected);
    const std::vector<ScreenPoint> valley = {{0.14, -0.2}, {0.18, -0.23}, {0.12, -0.15}, {0.09, -0.1}, {0.16, -0.18}};
    const std::vector<ScreenPoint> hills = {{-0.35, -0.2}, {0.4, -0.22}};
    std::vector<ScreenPoint> points = valley;
    points.insert(points.end(), hills.begin(), hills.end());

    RenderedImage image =
        render(mountainsProbe(glsl_scenes_forestmountains, points), (int)points.size(), 1, 10.0f, 1280.0f, 720.0f);
    ASSERT_EQ(image.log, "");
    for (size_t i = 0; i < points.size(); i++) {
        const float *p = image.pixel((int)i, 0);
        double difference = 0;
        for (int k = 0; k < 3; k++) difference = std::fmax(difference, std::fabs(p[k] - expected[k]));
        if (i < valley.size())
            EXPECT_LT(difference, 2e-3) << "valley uv " << points[i].u << ", " << points[i].v << ": " << p[0] << ", "
                                        << p[1] << ", " << p[2];
        else
            EXPECT_GT(difference, 0.02) << "hill uv " << points[i].u << ", " << points[i].v;
    }
}

TEST_F(ForestSceneTest, InsideNoTrunkStandsInTheLane) {
    // The distance field along five lines parallel to the path at z = 0.3, above the highest
    // ground (0.1): a trunk core crossing a line makes it negative. Trunk axes keep more than
    // 0.3 from x = 0 and their ribs reach about 0.11 from the axis at that height, so the
    // lines at x = 0 and +-0.15 stay free; the lines at +-0.6 must meet trunks, which shows
    // the probe sees them.
    const int width = 64, height = 64;  // pixels, one sample each
    const int lines = 5;
    const double lineX[lines] = {-0.6, -0.15, 0.0, 0.15, 0.6};
    const double step = 0.05;  // along y, scene units
    std::string probe = withMain(glsl_scenes_forestinside,
                                 "void main()\n{\n"
                                 "    const float lines[5] = float[5](-.6, -.15, 0., .15, .6);\n"
                                 "    int i = int(gl_FragCoord.y)*64+int(gl_FragCoord.x);\n"
                                 "    vec2 s;\n"
                                 "    scene(vec3(lines[i%5], .05*float(i/5), .3), s);\n"
                                 "    fragColor = vec4(s, 0., 1.);\n"
                                 "}\n");
    ASSERT_NE(probe, "");
    for (float time : {0.0f, 20.0f}) {
        RenderedImage image = render(probe, width, height, time, 640.0f, 360.0f);
        ASSERT_EQ(image.log, "");
        int inside[lines] = {};
        for (int i = 0; i < width * height; i++) {
            const float *p = image.pixel(i % width, i / width);
            ASSERT_TRUE(std::isfinite(p[0])) << i;
            if (p[0] < 0.0f) inside[i % lines]++;
            if (lineX[i % lines] == 0.0 || std::fabs(lineX[i % lines]) == 0.15) {
                EXPECT_GT(p[0], 0.0f) << "solid at x = " << lineX[i % lines] << ", y = " << step * (i / lines)
                                      << " at t = " << time;
            }
        }
        EXPECT_GT(inside[0] + inside[4], 0) << "no trunk met beside the lane at t = " << time;
    }
}

}  // namespace
