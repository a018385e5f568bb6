// The Flowers scene on llvmpipe: the four front rows show whole flowers while the rows
// behind are cut at their cells; stems grow only below the flower centres, down to the
// bottom of the screen; and the pixel row where the backdrop's stretch divides by zero
// still gets a finite colour.

#include <cmath>
#include <string>
#include <vector>

#include "glsl_sources.h"
#include "tests/gl/scenefixture.h"

namespace {

const char *const mainFunction = "void main()\n{\n    mainImage(fragColor, gl_FragCoord.xy);\n}\n";
const char *const rowLoop = "for(float i = 20.; i >= 3.; i -= 1.)";
const char *const flowerCall = "addflower(vec2(x, .3*i*(uv.y+.3*b))-.01*s, col);";

class FlowersTest : public SceneTest {};

TEST_F(FlowersTest, FrontRowsShowWholeFlowersAndRowsBehindAreCutAtTheirCells) {
    // One row at a time over the backdrop, drawn once as the scene draws it and once with
    // the flower of each cell also painted one cell to the left and one to the right. Where
    // a flower fits inside its cell the copies paint nothing into the neighbouring cells, so
    // the two pictures agree; where it is wider, the copies fill in what the cell edges cut.
    // Every 20th pixel of a 1280 x 720 frame is drawn: the soft shadow rims narrow with the
    // screen height and are as at 720 lines, while the work stays at 64 x 36 pixels.
    const int width = 64, height = 36, step = 20;  // pixels
    const float time = 2.0f;                       // seconds
    std::string sampled = replacedOnce(glsl_scenes_flowers, mainFunction,
                                       "void main()\n{\n    mainImage(fragColor, " +
                                           std::to_string(step) + ".*gl_FragCoord.xy);\n}\n");
    ASSERT_NE(sampled, "");
    auto renderRow = [&](int row, bool withNeighbours) {
        std::string rowOnly = "for(float i = " + std::to_string(row) +
                              ".; i >= " + std::to_string(row) + ".; i -= 1.)";
        std::string call = flowerCall;
        if (withNeighbours)
            call =
                "for(float j = -1.; j <= 1.; j += 1.) "
                "addflower(vec2(x+4.*j/i, .3*i*(uv.y+.3*b))-.01*s, col);";
        std::string source =
            replacedOnce(replacedOnce(sampled, rowLoop, rowOnly), flowerCall, call);
        EXPECT_NE(source, "") << "row loop or flower call not found";
        return renderScene(source, width, height, time, float(step * width), float(step * height));
    };

    struct RowCase {
        int row;
        bool whole;
    };
    const RowCase rows[] = {{3, true},  {4, true},   {5, true},  {6, true},
                            {7, false}, {12, false}, {20, false}};
    for (const RowCase &rowCase : rows) {
        RenderedImage cut = renderRow(rowCase.row, false);
        RenderedImage filled = renderRow(rowCase.row, true);
        ASSERT_EQ(cut.log, "");
        ASSERT_EQ(filled.log, "");
        // A petal that a cell edge cuts off leaves the backdrop where white would be.
        int differing = 0;
        for (size_t i = 0; i < cut.rgba.size(); i++)
            if (!(std::fabs(cut.rgba[i] - filled.rgba[i]) < 0.1f)) differing++;
        if (rowCase.whole)
            EXPECT_EQ(differing, 0) << "row " << rowCase.row << " has flowers cut at its cells";
        else
            EXPECT_GT(differing, 0)
                << "row " << rowCase.row << " shows flowers wider than their cells";
    }
}

TEST_F(FlowersTest, StemsGrowOnlyBelowTheCentreDownToTheScreenBottom) {
    // A probe paints one flower into the marker colour -1 at points on the stem's middle
    // line (which wanders with the height) and reports what is there. Heights in the
    // flower's frame, where the petals end at 0.3; -4.5 is the screen bottom for the
    // smallest row's highest flower.
    const float heights[] = {0.35f, 0.5f, 1.0f, 3.0f, -0.35f, -0.8f, -1.5f, -3.0f, -4.5f};
    const int count = sizeof heights / sizeof heights[0];
    std::string table;
    for (int k = 0; k < count; k++) table += (k ? ", " : "") + std::to_string(heights[k]);
    std::string probe =
        "void main()\n{\n"
        "    const float heights[" +
        std::to_string(count) + "] = float[" + std::to_string(count) + "](" + table +
        ");\n"
        "    float y = heights[int(gl_FragCoord.x)], n;\n"
        "    lfnoise(1.5*y*c.xx, n);\n"
        "    vec3 col = c.zzz;\n"
        "    addflower(vec2(.075+.1*n, y), col);\n"
        "    fragColor = vec4(col, 1.);\n"
        "}\n";
    std::string source = replacedOnce(glsl_scenes_flowers, mainFunction, probe);
    ASSERT_NE(source, "");
    // The stem's edges as on a 720-line screen.
    RenderedImage image = renderScene(source, count, 1, 0.0f, 1280.0f, 720.0f);
    ASSERT_EQ(image.log, "");
    for (int k = 0; k < count; k++) {
        const float *p = image.pixel(k, 0);
        if (heights[k] > 0.0f) {
            EXPECT_EQ(p[0], -1.0f) << "height " << heights[k];
            EXPECT_EQ(p[1], -1.0f) << "height " << heights[k];
            EXPECT_EQ(p[2], -1.0f) << "height " << heights[k];
        } else {
            // Halfway between the dark left edge and the light green-to-yellow right side.
            EXPECT_GT(p[0], 0.1f) << "height " << heights[k];
            EXPECT_GT(p[1], p[0]) << "height " << heights[k];
            EXPECT_GT(p[1], p[2]) << "height " << heights[k];
        }
    }
}

TEST_F(FlowersTest, RowWhereTheBackdropDividesByZeroIsFinite) {
    // At 27 pixels the row at fragCoord.y = 4.5 has uv.y = -0.5, where the fan stretch of the
    // backdrop divides by 0.5 + uv.y = 0. The same source without its guard shows that this
    // driver really meets the zero there.
    const int width = 15, height = 27;  // pixels; odd, so that one column has uv.x = 0
    const char *const guard = "    if(divisor == 0.) divisor = 1.5/iResolution.y;\n";
    std::string unguarded = replacedOnce(glsl_scenes_flowers, guard, "");
    ASSERT_NE(unguarded, "");

    auto nonFiniteRows = [&](const RenderedImage &image) {
        std::vector<int> rows;
        for (int y = 0; y < image.height; y++)
            for (int x = 0; x < image.width; x++) {
                const float *p = image.pixel(x, y);
                if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]) ||
                    p[3] != 1.0f) {
                    rows.push_back(y);
                    break;
                }
            }
        return rows;
    };

    RenderedImage bare = renderScene(unguarded, width, height, 1.0f);
    ASSERT_EQ(bare.log, "");
    ASSERT_EQ(nonFiniteRows(bare), std::vector<int>{4})
        << "the zero divisor is not met at this height";

    for (float time : {0.0f, 1.0f, 5.48f}) {
        RenderedImage image = renderScene(glsl_scenes_flowers, width, height, time);
        ASSERT_EQ(image.log, "");
        EXPECT_EQ(nonFiniteRows(image), std::vector<int>{}) << "at " << time << " s";
    }
}

}  // namespace
