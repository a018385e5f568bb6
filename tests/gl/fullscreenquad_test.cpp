// drawFullscreenQuad covers every pixel of the viewport exactly once, for even and
// odd sizes, and the fixture reads back the exact numbers the shader wrote.
#include "tests/gl/glfixture.h"

namespace {

class FullscreenQuadTest : public GlTest {};

TEST_F(FullscreenQuadTest, CoversEveryPixelWithItsOwnCoordinates) {
    const char *shader =
        "#version 130\n"
        "out vec4 colour;\n"
        "void main() { colour = vec4(gl_FragCoord.xy, 0.25, 1.0); }\n";
    const int sizes[][2] = {{64, 36}, {17, 9}, {1, 1}};
    for (const auto &size : sizes) {
        RenderedImage image = renderFragmentShader(shader, size[0], size[1]);
        ASSERT_EQ(image.log, "");
        int wrong = 0;
        for (int y = 0; y < image.height; y++) {
            for (int x = 0; x < image.width; x++) {
                const float *p = image.pixel(x, y);
                if (p[0] != x + 0.5f || p[1] != y + 0.5f || p[2] != 0.25f || p[3] != 1.0f) wrong++;
            }
        }
        EXPECT_EQ(wrong, 0) << size[0] << " x " << size[1];
    }
}

TEST_F(FullscreenQuadTest, ReportsACompileErrorInsteadOfDrawing) {
    RenderedImage image = renderFragmentShader("#version 130\nvoid main() { nonsense; }\n", 4, 4);
    EXPECT_NE(image.log.find("compile"), std::string::npos);
    EXPECT_EQ(image.pixel(0, 0)[0], -1.0f);  // the clear colour stays
}

}  // namespace
