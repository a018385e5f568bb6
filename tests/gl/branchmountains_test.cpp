// The Branch and Mountains scenes on llvmpipe: both sources link alone and pass the reference
// compiler; the Branch backdrop stands still while the branch drifts over it, and rays that
// pass beside the branch show it; the Mountains sky above the screen parabola is never
// marched, so no mountain can rise into it.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "glsl_sources.h"
#include "tests/gl/glfixture.h"

namespace {

// The source with its scene function replaced by `replacement`, a whole definition of
// scene(in vec3 x, out vec2 sdf). Empty when the definition is not found.
std::string withScene(const std::string &source, const std::string &replacement) {
    size_t begin = source.find("void scene(in vec3 x, out vec2 sdf)\n{");
    if (begin == std::string::npos) return "";
    size_t end = source.find("\n}\n", begin);
    if (end == std::string::npos) return "";
    return source.substr(0, begin) + replacement + source.substr(end + 3);
}

float largestDifference(const float *a, const float *b) {
    float largest = 0.0f;
    for (int k = 0; k < 3; k++) largest = std::max(largest, std::fabs(a[k] - b[k]));
    return largest;
}

class BranchMountainsTest : public GlTest {
protected:
    // Renders a scene source at iTime = time (seconds) into a width x height float target,
    // with the uniforms the frame loop sets (the faders are always 0).
    static RenderedImage render(const std::string &source, int width, int height, float time) {
        return renderProgram({source}, width, height, [&](GLuint program) {
            glUniform1f(glGetUniformLocation(program, "iTime"), time);
            glUniform2f(glGetUniformLocation(program, "iResolution"), (float)width, (float)height);
        });
    }
};

struct SceneSource {
    const char *name;
    const char *source;
    const char *file;  // below glsl/
};

const SceneSource sceneSources[] = {
    {"branch", glsl_scenes_branch, "scenes/branch.frag"},
    {"mountains", glsl_scenes_mountains, "scenes/mountains.frag"},
};

TEST_F(BranchMountainsTest, EachSourceLinksAloneAndPassesTheReferenceCompilerWithoutWarnings) {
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

TEST_F(BranchMountainsTest, BranchBackdropStandsStillAndShowsWhereRaysPassTheBranch) {
    // With a scene that every ray passes (one full step takes it below z = -0.1) the picture
    // is the backdrop alone.
    std::string backdropOnly =
        withScene(glsl_scenes_branch, "void scene(in vec3 x, out vec2 sdf)\n{\n    sdf = vec2(10., 0.);\n}\n");
    ASSERT_NE(backdropOnly, "");

    const int width = 48, height = 27;  // pixels
    RenderedImage backdrop = render(backdropOnly, width, height, 0.0f);
    ASSERT_EQ(backdrop.log, "");
    RenderedImage backdropLater = render(backdropOnly, width, height, 25.0f);
    ASSERT_EQ(backdropLater.log, "");

    double green = 0, red = 0, blue = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const float *p = backdrop.pixel(x, y);
            EXPECT_LT(largestDifference(p, backdropLater.pixel(x, y)), 1e-6f) << x << "," << y;
            red += p[0], green += p[1], blue += p[2];
        }
    // A green backdrop on average.
    EXPECT_GT(green, 1.1 * red);
    EXPECT_GT(green, 1.1 * blue);

    // The real scene: the centre ray always meets the branch (the origin lies inside the tube
    // at every time), the branch moves, and every pixel it does not cover is the backdrop.
    std::vector<RenderedImage> frames;
    for (float time : {0.0f, 12.5f, 25.0f}) {
        frames.push_back(render(glsl_scenes_branch, width, height, time));
        const RenderedImage &frame = frames.back();
        ASSERT_EQ(frame.log, "");
        int backdropPixels = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                backdropPixels += largestDifference(frame.pixel(x, y), backdrop.pixel(x, y)) < 1e-5f;
        EXPECT_GT(backdropPixels, width * height / 10) << "t = " << time;
        EXPECT_LT(backdropPixels, width * height * 9 / 10) << "t = " << time;
        EXPECT_GT(largestDifference(frame.pixel(width / 2, height / 2), backdrop.pixel(width / 2, height / 2)), 1e-3f)
            << "t = " << time;
    }
    EXPECT_GT(largestDifference(frames[0].pixel(width / 2, height / 2), frames[1].pixel(width / 2, height / 2)), 1e-3f);
}

TEST_F(BranchMountainsTest, MountainsAboveTheScreenParabolaIsSkyEvenBehindAWall) {
    // A wall across the whole view, 0.5 in front of the eye: every marched ray meets it.
    std::string wall =
        withScene(glsl_scenes_mountains, "void scene(in vec3 x, out vec2 sdf)\n{\n    sdf = vec2(x.y+.5, 0.);\n}\n");
    ASSERT_NE(wall, "");

    const int width = 48, height = 27;  // pixels
    const float time = 7.3f;            // seconds
    RenderedImage mountains = render(glsl_scenes_mountains, width, height, time);
    ASSERT_EQ(mountains.log, "");
    RenderedImage walled = render(wall, width, height, time);
    ASSERT_EQ(walled.log, "");

    int above = 0, below = 0, changed = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // The scene's screen coordinates: half screen heights from the centre.
            double u = 0.5 * (x + 0.5 - 0.5 * width) / height, v = 0.5 * (y + 0.5 - 0.5 * height) / height;
            double edge = v - (0.025 + u * u);
            if (std::fabs(edge) < 1e-4) continue;
            const float *p = mountains.pixel(x, y), *q = walled.pixel(x, y);
            if (edge > 0) {
                above++;
                EXPECT_LT(largestDifference(p, q), 1e-6f) << x << "," << y;
                // The sky is the haze colour squared, which the snow can only whiten.
                double weight = std::min(std::sqrt(u * u + v * v) / 0.3, 1.0);
                const double warm[3] = {0.80, 0.55, 0.47}, cool[3] = {0.39, 0.54, 0.57};
                for (int k = 0; k < 3; k++) {
                    double haze = 2.3 * warm[k] + (cool[k] - 2.3 * warm[k]) * weight;
                    double sky = std::min(haze * haze, 1.0);
                    EXPECT_GE(p[k], sky - 1e-4) << x << "," << y << " channel " << k;
                    EXPECT_LE(p[k], 1.0f) << x << "," << y << " channel " << k;
                }
            } else {
                below++;
                changed += largestDifference(p, q) > 1e-3f;
            }
        }
    EXPECT_GT(above, width * height / 4);
    EXPECT_GT(below, width * height / 4);
    // Below the parabola the wall shows, except where both pictures saturate to white in the
    // warm centre of the haze.
    EXPECT_GT(changed, below * 3 / 4);
}

}  // namespace
