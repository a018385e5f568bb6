// The makers' mode's marks on llvmpipe, over a grey frame of 320 x 180: the red square
// and the failing file's name at the top, the status line at the bottom, nothing when
// there is nothing to say. Text shows with the font's glyphs only: capitals as small
// letters, a character without a glyph as a blank cell.
#include <string>

#include "base/settings.h"
#include "launcher/liveoverlay.h"
#include "shaders/fonttexture.h"
#include "shaders/shadertables.h"
#include "tests/gl/glfixture.h"

namespace {

constexpr int Width = 320, Height = 180, Edge = Height / 8;
constexpr float Grey = 0.25f;

class LiveOverlayTest : public GlTest {
protected:
    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        for (int id = 0; id < SymbolCount; id++) compileSymbol(symbolTable[id]);
        uploadFontTexture();
        demoSettings.width = Width;
        demoSettings.height = Height;
    }

    // The marks drawn over a grey frame, as the main loop draws them after a frame (the
    // font's unit active).
    static RenderedImage draw(const char *failure, const char *status) {
        FloatTarget target = makeFloatTarget(Width, Height);
        glClearColor(Grey, Grey, Grey, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glActiveTexture(GL_TEXTURE1);
        drawLiveOverlay(failure, status);
        RenderedImage image = readFloatPixels(0, 0, Width, Height);
        glActiveTexture(GL_TEXTURE0);
        deleteFloatTarget(target);
        return image;
    }
};

bool isGrey(const float *p) { return p[0] == Grey && p[1] == Grey && p[2] == Grey; }

// Pixels in rows y0 to y1 (exclusive) that the overlay changed, and those that are mostly ink.
struct Counts {
    int changed = 0, ink = 0;
};
Counts countRows(const RenderedImage &image, int y0, int y1) {
    Counts counts;
    for (int y = y0; y < y1; y++)
        for (int x = 0; x < Width; x++) {
            const float *p = image.pixel(x, y);
            counts.changed += !isGrey(p);
            counts.ink += p[0] > 0.6f && p[1] > 0.6f && p[2] > 0.6f;
        }
    return counts;
}

TEST_F(LiveOverlayTest, NothingToSayLeavesTheFrameAlone) {
    RenderedImage image = draw("", "");
    EXPECT_EQ(countRows(image, 0, Height).changed, 0);
}

TEST_F(LiveOverlayTest, AFailureShowsTheSquareAndTheFileNameAtTheTop) {
    RenderedImage image = draw("glsl/scenes/branch.frag", "");
    for (int y : {Height - Edge, Height - 1})
        for (int x : {0, Edge - 1}) {
            const float *p = image.pixel(x, y);
            EXPECT_TRUE(p[0] == 1.0f && p[1] == 0.0f && p[2] == 0.0f) << x << "," << y;
        }
    EXPECT_TRUE(isGrey(image.pixel(Edge, Height - Edge - 1)));
    // The name: white strokes on a dark band beside the square; the rest untouched.
    Counts top = countRows(image, Height - Edge, Height);
    EXPECT_GT(top.ink, 20);
    EXPECT_GT(top.changed - Edge * Edge, 4 * top.ink);
    EXPECT_EQ(countRows(image, 0, Height - Edge).changed, 0);
}

TEST_F(LiveOverlayTest, TheStatusLineRunsAlongTheBottomWithoutTheSquare) {
    RenderedImage image = draw("", "12.34 s  bar 7 step 3  branch");
    Counts bottom = countRows(image, 0, 40);
    EXPECT_GT(bottom.ink, 20);
    EXPECT_EQ(countRows(image, 40, Height).changed, 0);
}

TEST_F(LiveOverlayTest, TextShowsAsFarAsTheFontsGlyphsGo) {
    struct Case {
        const char *text, *sameAs;
        bool same;
    } cases[] = {
        {"glsl/scenes/branch.frag", "glsl scenes branch.frag", true},  // no glyph for "/"
        {"Branch II", "branch ii", true},                              // capitals as small letters
        {"branch.frag", "branch.frog", false},                         // each glyph its own
    };
    for (const Case &c : cases) {
        RenderedImage a = draw(c.text, ""), b = draw(c.sameAs, "");
        EXPECT_EQ(a.rgba == b.rgba, c.same) << c.text << " / " << c.sameAs;
    }
}

TEST(LiveLineCodes, CutsAtTheLineLengthAndFillsWithZeros) {
    std::string longText(LiveLineLength + 10, 'x');
    int codes[LiveLineLength];
    liveLineCodes(longText.c_str(), codes);
    EXPECT_EQ(codes[LiveLineLength - 1], 'x');
    liveLineCodes("Ab", codes);
    EXPECT_EQ(codes[0], 'a');
    EXPECT_EQ(codes[1], 'b');
    EXPECT_EQ(codes[2], 0);
    EXPECT_EQ(codes[LiveLineLength - 1], 0);
}

}  // namespace
