// The font texture and the text symbols on llvmpipe: half floats fetched and decoded
// bit for bit, misses that draw nothing, boxes that stand in far from the text, and
// numbers, times and strings that come out as the characters they should.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "glsl_sources.h"
#include "shaders/fonttexture.h"
#include "tests/gl/glfixture.h"

namespace {

// Test shaders work in units where the text functions are meant to run: sizes well
// below 1, since a glyph's strokes start from a distance of 1.
const float textSize = 0.05f;

class TextTest : public GlTest {
protected:
    static GLuint font;

    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        if (font) return;
        testing::internal::CaptureStdout();
        uploadFontTexture();
        testing::internal::GetCapturedStdout();
        font = fontTexture;
    }

    // Renders mainSource linked with the text symbols and the library symbols they
    // call, the given texture on unit 1 as iFont and its width as iFontWidth.
    static RenderedImage renderText(const std::string &mainSource, int width, int height,
                                    GLuint texture = font, float textureWidth = FontTextureWidth) {
        return renderProgram(
            {mainSource, glsl_text_rshort, glsl_text_rfloat, glsl_text_dglyph, glsl_text_dstring,
             glsl_text_dfloat, glsl_text_dint, glsl_text_dtime, glsl_lib_dbox,
             glsl_lib_dlinesegment, glsl_lib_stroke, glsl_lib_smoothmin},
            width, height, [&](GLuint program) {
                glActiveTexture(GL_TEXTURE1);
                glBindTexture(GL_TEXTURE_2D, texture);
                glActiveTexture(GL_TEXTURE0);
                glUniform1i(glGetUniformLocation(program, "iFont"), 1);
                glUniform1f(glGetUniformLocation(program, "iFontWidth"), textureWidth);
            });
    }
};

GLuint TextTest::font = 0;

const char *const prototypes =
    "#version 130\n"
    "out vec4 colour;\n"
    "void rshort(in float off, out float val);\n"
    "void rfloat(in float off, out float val);\n"
    "void dbox(in vec2 x, in vec2 b, out float d);\n"
    "void dglyph(in vec2 x, in float ordinal, in float size, out float dst);\n"
    "void dstring(in vec2 x, in float ordinal, in float size, out float dst);\n"
    "void dfloat(in vec2 x, in float num, in float size, out float dst);\n"
    "void dint(in vec2 x, in float num, in float size, in float ndigits, out float dst);\n"
    "void dtime(in vec2 x, in float num, in float size, out float dst);\n";

TEST_F(TextTest, UploadMakesTheTextureAndLogsItsWidth) {
    // The loading sequence adds the font's share of the progress (tests/gl/loading_test.cpp).
    testing::internal::CaptureStdout();
    uploadFontTexture();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "font texture width is: 26\n");

    GLint width = 0, height = 0, filter = 0, wrap = 0;
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(width, 26);
    EXPECT_EQ(height, 26);
    for (GLenum parameter : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER}) {
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &filter);
        EXPECT_EQ(filter, GL_NEAREST);
    }
    for (GLenum parameter : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
        glGetTexParameteriv(GL_TEXTURE_2D, parameter, &wrap);
        EXPECT_EQ(wrap, GL_REPEAT);
    }
    std::vector<unsigned char> texels(FontDataSize);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(texels, std::vector<unsigned char>(fontData, fontData + FontDataSize));
}

TEST_F(TextTest, RshortAndRfloatReadEveryBitPatternAtEvenAndOddOffsets) {
    // Five patterns repeated at an odd period, so each sits at an even and an odd
    // offset; a texture three texels wide, so offsets 6 to 11 are on the second row.
    const double smallest = std::ldexp(1.0, -24);
    const struct {
        uint16_t bits;
        double value;
    } patterns[12] = {
        {0x3C00, 1.0},     {0x8000, -0.0},    {0x0001, smallest}, {0x7BFF, 65504.0},
        {0x7C00, 65536.0}, {0x3C00, 1.0},     {0x8000, -0.0},     {0x0001, smallest},
        {0x7BFF, 65504.0}, {0x7C00, 65536.0}, {0xC000, -2.0},     {0x3555, 0.333251953125},
    };
    unsigned char bytes[24];
    for (int n = 0; n < 12; n++) {
        bytes[2 * n] = patterns[n].bits & 0xFF;
        bytes[2 * n + 1] = patterns[n].bits >> 8;
    }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Without mipmaps the default minifying filter would leave the texture incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    glBindTexture(GL_TEXTURE_2D, 0);

    std::string main = std::string(prototypes) +
                       "void main() {\n"
                       "    float off = floor(gl_FragCoord.x), s, f;\n"
                       "    rshort(off, s);\n"
                       "    rfloat(off, f);\n"
                       "    colour = vec4(s, f, 0., 1.);\n"
                       "}\n";
    RenderedImage image = renderText(main, 12, 1, texture, 3.0f);
    glDeleteTextures(1, &texture);
    ASSERT_EQ(image.log, "");
    for (int n = 0; n < 12; n++) {
        EXPECT_EQ(image.pixel(n, 0)[0], patterns[n].bits) << "rshort at offset " << n;
        EXPECT_EQ(image.pixel(n, 0)[1], patterns[n].value) << "rfloat at offset " << n;
        EXPECT_EQ(std::signbit(image.pixel(n, 0)[1]), std::signbit(patterns[n].value))
            << "sign of rfloat at offset " << n;
    }
}

TEST_F(TextTest, MissingGlyphsAndStringsGiveOneAndBlankGlyphsStayOutside) {
    // Case c fills the 12 x 12 pixel block c; each block spans the glyph's whole
    // bounding square (half-side 2 * size) and the string's box.
    std::string main = std::string(prototypes) +
                       "const float glyphs[7] = float[7](65., 47., 123., 32., 43., 49., 97.);\n"
                       "const float strings[5] = float[5](10., 11., 400., 2., 9.);\n"
                       "void main() {\n"
                       "    float c = floor(gl_FragCoord.x/12.), d = 0.;\n"
                       "    vec2 local = (mod(gl_FragCoord.xy, 12.) - 6.)/6.;\n"
                       "    if(c < 7.) dglyph(local*1.9*.05, glyphs[int(c)], .05, d);\n"
                       "    else dstring(vec2(-.15 + (local.x + 1.)*.4, local.y*.05),\n"
                       "                 strings[int(c) - 7], .05, d);\n"
                       "    colour = vec4(d, 0., 0., 1.);\n"
                       "}\n";
    RenderedImage image = renderText(main, 12 * 12, 12);
    ASSERT_EQ(image.log, "");
    auto blockRange = [&](int block, float &low, float &high) {
        low = 1e9f;
        high = -1e9f;
        for (int y = 0; y < 12; y++)
            for (int x = 12 * block; x < 12 * block + 12; x++) {
                low = std::fmin(low, image.pixel(x, y)[0]);
                high = std::fmax(high, image.pixel(x, y)[0]);
            }
    };
    const char *const names[12] = {"glyph A",   "glyph /",    "glyph {",  "glyph space",
                                   "glyph +",   "glyph 1",    "glyph a",  "string 10",
                                   "string 11", "string 400", "string 2", "string 9"};
    for (int block = 0; block < 12; block++) {
        SCOPED_TRACE(names[block]);
        float low, high;
        blockRange(block, low, high);
        bool miss = block < 3 || (block >= 7 && block < 10);
        bool blank = block == 3 || block == 4;
        if (miss) {
            EXPECT_EQ(low, 1.0f);
            EXPECT_EQ(high, 1.0f);
        } else if (blank) {
            EXPECT_GT(low, 0.0f);
        } else {
            EXPECT_LT(low, 0.0f);  // something is drawn, so the lookup works at all
        }
    }
}

TEST_F(TextTest, FarFromTheTextTheBoxesStandIn) {
    // Points outside a glyph's square of half-side 2 * size and outside a string's
    // box: the distance to the square or box plus half a size.
    std::string main = std::string(prototypes) +
                       "void main() {\n"
                       "    vec2 x = (gl_FragCoord.xy - vec2(8., 2.))*vec2(.03, .05);\n"
                       "    float g, s;\n"
                       "    dglyph(x, 48., .05, g);\n"
                       "    dstring(x, 2., .05, s);\n"
                       "    colour = vec4(g, s, 0., 1.);\n"
                       "}\n";
    RenderedImage image = renderText(main, 40, 4);
    ASSERT_EQ(image.log, "");
    auto box = [](double x, double y, double bx, double by) {
        double dx = std::fabs(x) - bx, dy = std::fabs(y) - by;
        return std::hypot(std::fmax(dx, 0.0), std::fmax(dy, 0.0)) +
               std::fmin(std::fmax(dx, dy), 0.0);
    };
    int glyphPoints = 0, stringPoints = 0;
    for (int py = 0; py < 4; py++)
        for (int px = 0; px < 40; px++) {
            double x = (px + 0.5 - 8.0) * 0.03, y = (py + 0.5 - 2.0) * 0.05;
            double glyphBox = box(x, y, 0.1, 0.1);
            // "velomir": 7 characters, the box from -3 * size to 11 * size.
            double stringBox = box(x - 0.05 * 4, y, 0.05 * 7, 0.05);
            if (glyphBox > 0) {
                glyphPoints++;
                EXPECT_NEAR(image.pixel(px, py)[0], glyphBox + 0.025, 1e-6) << px << ", " << py;
            }
            if (stringBox > 0) {
                stringPoints++;
                EXPECT_NEAR(image.pixel(px, py)[1], stringBox + 0.025, 1e-6) << px << ", " << py;
            }
        }
    EXPECT_GT(glyphPoints, 100);
    EXPECT_GT(stringPoints, 50);
}

// GLSL arrays of the given values, in the form float[N](a, b, ...).
std::string glslArray(const std::vector<float> &values) {
    std::string text = "float[" + std::to_string(values.size()) + "](";
    for (size_t i = 0; i < values.size(); i++) text += (i ? ", " : "") + std::to_string(values[i]);
    return text + ")";
}

// Statements that set e to the text drawn glyph by glyph at the given centres (in
// sizes), with one dglyph call in a loop: each call site costs the driver a compile.
// Blanks are skipped.
std::string drawnOneByOne(const std::string &text, const std::vector<float> &centres) {
    std::vector<float> codes, at;
    for (size_t k = 0; k < text.size(); k++)
        if (text[k] != ' ') {
            codes.push_back((float)text[k]);
            at.push_back(centres[k]);
        }
    return "    const float codes[] = " + glslArray(codes) + ";\n" +
           "    const float centres[] = " + glslArray(at) + ";\n" +
           "    float e = 1., dc;\n"
           "    for(int k = 0; k < codes.length(); k++) {\n"
           "        dglyph(x - centres[k]*size*vec2(1., 0.), codes[k], .7*size, dc);\n"
           "        e = min(e, dc);\n"
           "    }\n";
}

// The number layout: the character at index k at place k, centred at (2k - 0.7) sizes;
// a minus at index 0 centred at the origin, a point at 2k sizes.
std::vector<float> numberCentres(const std::string &text) {
    std::vector<float> centres;
    for (size_t k = 0; k < text.size(); k++) {
        float centre = 2.0f * k - 0.7f;
        if (k == 0 && text[k] == '-') centre = 0.0f;
        if (text[k] == '.') centre = 2.0f * k;
        centres.push_back(centre);
    }
    return centres;
}

struct NumberCase {
    const char *call;  // GLSL statement that sets d from x and size
    const char *text;  // what it must write, by places
};

TEST_F(TextTest, NumbersAndTimesWriteTheRightCharactersInTheirPlaces) {
    // clang-format off
    const NumberCase cases[] = {
        {"dtime(x, 754.9, size, d);",     "12:34"},
        {"dfloat(x, .5, size, d);",       "5.00000e-01"},
        {"dfloat(x, -1.5, size, d);",     "-1.50000e00"},
        {"dint(x, 0., size, 3., d);",     "   0"},
        {"dint(x, 1234., size, 3., d);",  "1234"},
        {"dint(x, -305., size, 3., d);",  "- 305"},
        {"dint(x, 7., size, 2., d);",     "  7"},
    };
    // clang-format on
    for (const NumberCase &number : cases) {
        SCOPED_TRACE(number.call);
        // Six pixels per size, 2 * size per place; the picture starts 2 * size left of
        // the origin and ends after the last place.
        int width = 12 * (int)std::string(number.text).size() + 12, height = 12;
        std::string main = std::string(prototypes) + "void main() {\n" +
                           "    const float size = " + std::to_string(textSize) + ";\n" +
                           "    vec2 x = (gl_FragCoord.xy - vec2(12., 6.))*size/6.;\n" +
                           "    float d;\n    " + number.call + "\n" +
                           drawnOneByOne(number.text, numberCentres(number.text)) +
                           "    colour = vec4(d, e, 0., 1.);\n}\n";
        RenderedImage image = renderText(main, width, height);
        ASSERT_EQ(image.log, "");
        int differing = 0, inside = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const float *p = image.pixel(x, y);
                if (std::fabs(p[0] - p[1]) > 1e-6f) differing++;
                if (p[1] < 0.0f) inside++;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(inside, 2 * height);  // the expected text is really drawn
    }
}

TEST_F(TextTest, StringsDrawTheirCharactersCellByCell) {
    // Within the string's box a pixel is inked exactly where one of the string's
    // glyphs, drawn at 0.7 * size every 2 * size from -2 * size, inks it.
    const struct {
        int number;
        const char *text;
    } strings[] = {{2, "velomir"}, {3, "present"}, {0, "0123456789+-e.,:"}};
    for (const auto &string : strings) {
        SCOPED_TRACE(string.text);
        std::string text = string.text;
        std::vector<float> centres;
        for (size_t k = 0; k < text.size(); k++) centres.push_back(2.0f * k - 2.0f);
        int width = 12 * (int)text.size(), height = 12;
        std::string main = std::string(prototypes) + "void main() {\n" +
                           "    const float size = " + std::to_string(textSize) + ";\n" +
                           "    vec2 x = (gl_FragCoord.xy - vec2(18., 6.))*size/6.;\n" +
                           "    float d;\n    dstring(x, " + std::to_string(string.number) +
                           ".0, size, d);\n" + drawnOneByOne(text, centres) +
                           "    colour = vec4(d, e, 0., 1.);\n}\n";
        RenderedImage image = renderText(main, width, height);
        ASSERT_EQ(image.log, "");
        int differing = 0, inked = 0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const float *p = image.pixel(x, y);
                if ((p[0] < 0.0f) != (p[1] < 0.0f)) differing++;
                if (p[0] < 0.0f) inked++;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(inked, width);
    }
}

}  // namespace
