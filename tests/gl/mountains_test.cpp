// The Mountains scene on llvmpipe: the sky above the screen parabola is never marched, so
// no mountain can rise into it.

#include <algorithm>
#include <cmath>
#include <string>

#include "glsl_sources.h"
#include "tests/gl/scenefixture.h"

namespace {

const char *const sceneHeader = "void scene(in vec3 x, out vec2 sdf)";

class MountainsTest : public SceneTest {};

TEST_F(MountainsTest, AboveTheScreenParabolaIsSkyEvenBehindAWall) {
    // A wall across the whole view, 0.5 in front of the eye: every marched ray meets it.
    std::string wall =
        withDefinition(glsl_scenes_mountains, sceneHeader,
                       "void scene(in vec3 x, out vec2 sdf)\n{\n    sdf = vec2(x.y+.5, 0.);\n}\n");
    ASSERT_NE(wall, "");

    const int width = 48, height = 27;  // pixels
    const float time = 7.3f;            // seconds
    RenderedImage mountains = renderScene(glsl_scenes_mountains, width, height, time);
    ASSERT_EQ(mountains.log, "");
    RenderedImage walled = renderScene(wall, width, height, time);
    ASSERT_EQ(walled.log, "");

    int above = 0, below = 0, changed = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // The scene's screen coordinates: half screen heights from the centre.
            double u = 0.5 * (x + 0.5 - 0.5 * width) / height,
                   v = 0.5 * (y + 0.5 - 0.5 * height) / height;
            double edge = v - (0.025 + u * u);
            if (std::fabs(edge) < 1e-4) continue;
            const float *p = mountains.pixel(x, y), *q = walled.pixel(x, y);
            if (edge > 0) {
                above++;
                EXPECT_LT(largestColourDifference(p, q), 1e-6f) << x << "," << y;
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
                changed += largestColourDifference(p, q) > 1e-3f;
            }
        }
    EXPECT_GT(above, width * height / 4);
    EXPECT_GT(below, width * height / 4);
    // Below the parabola the wall shows, except where both pictures saturate to white in the
    // warm centre of the haze.
    EXPECT_GT(changed, below * 3 / 4);
}

}  // namespace
