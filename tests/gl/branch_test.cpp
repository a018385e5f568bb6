// The Branch scene on llvmpipe: its backdrop stands still while the branch drifts over it,
// and rays that pass beside the branch show it.

#include <string>
#include <vector>

#include "glsl_sources.h"
#include "tests/gl/scenefixture.h"

namespace {

const char *const sceneHeader = "void scene(in vec3 x, out vec2 sdf)";

class BranchTest : public SceneTest {};

TEST_F(BranchTest, BackdropStandsStillAndShowsWhereRaysPassTheBranch) {
    // With a scene that every ray passes (one full step takes it below z = -0.1) the picture
    // is the backdrop alone.
    std::string backdropOnly =
        withDefinition(glsl_scenes_branch, sceneHeader,
                       "void scene(in vec3 x, out vec2 sdf)\n{\n    sdf = vec2(10., 0.);\n}\n");
    ASSERT_NE(backdropOnly, "");

    const int width = 48, height = 27;  // pixels
    RenderedImage backdrop = renderScene(backdropOnly, width, height, 0.0f);
    ASSERT_EQ(backdrop.log, "");
    RenderedImage backdropLater = renderScene(backdropOnly, width, height, 25.0f);
    ASSERT_EQ(backdropLater.log, "");

    double green = 0, red = 0, blue = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const float *p = backdrop.pixel(x, y);
            EXPECT_LT(largestColourDifference(p, backdropLater.pixel(x, y)), 1e-6f)
                << x << "," << y;
            red += p[0], green += p[1], blue += p[2];
        }
    // A green backdrop on average.
    EXPECT_GT(green, 1.1 * red);
    EXPECT_GT(green, 1.1 * blue);

    // The real scene: the centre ray always meets the branch (the origin lies inside the tube
    // at every time), the branch moves, and every pixel it does not cover is the backdrop.
    std::vector<RenderedImage> frames;
    for (float time : {0.0f, 12.5f, 25.0f}) {
        frames.push_back(renderScene(glsl_scenes_branch, width, height, time));
        const RenderedImage &frame = frames.back();
        ASSERT_EQ(frame.log, "");
        int backdropPixels = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                backdropPixels +=
                    largestColourDifference(frame.pixel(x, y), backdrop.pixel(x, y)) < 1e-5f;
        EXPECT_GT(backdropPixels, width * height / 10) << "t = " << time;
        EXPECT_LT(backdropPixels, width * height * 9 / 10) << "t = " << time;
        EXPECT_GT(largestColourDifference(frame.pixel(width / 2, height / 2),
                                          backdrop.pixel(width / 2, height / 2)),
                  1e-3f)
            << "t = " << time;
    }
    EXPECT_GT(largestColourDifference(frames[0].pixel(width / 2, height / 2),
                                      frames[1].pixel(width / 2, height / 2)),
              1e-3f);
}

}  // namespace
