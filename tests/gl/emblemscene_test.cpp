// The emblem scene on llvmpipe, linked with the library symbols it calls: the picture fades
// in from flat dark blue-grey, shows the emblems and the room in between, and is plain
// white from 12 s on.

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "glsl_sources.h"
#include "shaders/shadertables.h"
#include "tests/gl/scenefixture.h"

namespace {

// The sources of the emblem scene's program in attach order: the scene first, then its library
// symbols.
std::vector<std::string> programSources() {
    const ShaderProgram &program = programTable[EmblemSceneProgram];
    std::vector<std::string> sources;
    for (int i = 0; i < program.symbolCount; i++)
        sources.push_back(symbolTable[program.symbols[i]].source);
    return sources;
}

class EmblemSceneTest : public SceneTest {
protected:
    static RenderedImage render(int width, int height, float time) {
        return renderScene(programSources(), width, height, time);
    }
};

TEST_F(EmblemSceneTest, FadesInFromFlatBlueGreyAndEndsInWhite) {
    const int width = 32, height = 18;  // pixels
    struct FlatCase {
        float time;  // seconds
        float r, g, b;
    };
    const FlatCase flats[] = {
        {0.0f, 0.18f, 0.24f, 0.31f},
        {12.0f, 1.0f, 1.0f, 1.0f},
        {15.0f, 1.0f, 1.0f, 1.0f},
    };
    for (const FlatCase &flat : flats) {
        RenderedImage image = render(width, height, flat.time);
        ASSERT_EQ(image.log, "");
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const float *p = image.pixel(x, y);
                ASSERT_NEAR(p[0], flat.r, 1e-5f) << x << "," << y << " at " << flat.time << " s";
                ASSERT_NEAR(p[1], flat.g, 1e-5f) << x << "," << y << " at " << flat.time << " s";
                ASSERT_NEAR(p[2], flat.b, 1e-5f) << x << "," << y << " at " << flat.time << " s";
                ASSERT_EQ(p[3], 1.0f);
            }
    }

    // At 5 s the eye stands in the room before the largest emblem: its blue body in the
    // middle of the screen, the grey room around it, no flat picture.
    RenderedImage image = render(width, height, 5.0f);
    ASSERT_EQ(image.log, "");
    int body = 0, room = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            const float *p = image.pixel(x, y);
            for (int k = 0; k < 3; k++) ASSERT_TRUE(p[k] >= 0.0f && p[k] <= 1.0f) << x << "," << y;
            if (p[2] > p[0] + 0.1f && p[2] < 0.9f) body++;
            if (std::fabs(p[0] - p[2]) < 0.02f && p[0] > 0.3f && p[0] < 0.95f) room++;
        }
    EXPECT_GT(body, 10);
    EXPECT_GT(room, 200);
}

}  // namespace
