// The Forest Inside scene on llvmpipe: its lane stays free of trunks.

#include <cmath>
#include <string>

#include "glsl_sources.h"
#include "tests/gl/scenefixture.h"

namespace {

class ForestInsideTest : public SceneTest {};

TEST_F(ForestInsideTest, NoTrunkStandsInTheLane) {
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
        RenderedImage image = renderScene(probe, width, height, time, 640.0f, 360.0f);
        ASSERT_EQ(image.log, "");
        int inside[lines] = {};
        for (int i = 0; i < width * height; i++) {
            const float *p = image.pixel(i % width, i / width);
            ASSERT_TRUE(std::isfinite(p[0])) << i;
            if (p[0] < 0.0f) inside[i % lines]++;
            if (lineX[i % lines] == 0.0 || std::fabs(lineX[i % lines]) == 0.15) {
                EXPECT_GT(p[0], 0.0f) << "solid at x = " << lineX[i % lines]
                                      << ", y = " << step * (i / lines) << " at t = " << time;
            }
        }
        EXPECT_GT(inside[0] + inside[4], 0) << "no trunk met beside the lane at t = " << time;
    }
}

}  // namespace
