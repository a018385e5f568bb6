// The font blob as packed at build time: the layout that the text shaders walk,
// value for value — header, sorted glyph index, records back to back, strokes on the
// grid inside the square, and the string table with its texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "shaders/fonttexture.h"

namespace {

// The glyphs with their numbers of straight and smooth strokes, in character order.
struct GlyphCounts {
    char character;
    int straight;
    int smooth;
};
// clang-format off
const GlyphCounts expectedGlyphs[44] = {
    {' ', 0, 0}, {'!', 2, 2}, {'+', 0, 0}, {',', 1, 2}, {'-', 1, 1}, {'.', 1, 1},
    {'0', 4, 1}, {'1', 1, 1}, {'2', 6, 1}, {'3', 6, 1}, {'4', 3, 1}, {'5', 6, 1},
    {'6', 6, 1}, {'7', 3, 1}, {'8', 7, 1}, {'9', 4, 1}, {':', 2, 2}, {'?', 6, 2},
    {'a', 4, 2}, {'b', 6, 1}, {'c', 5, 1}, {'d', 4, 1}, {'e', 4, 1}, {'f', 3, 1},
    {'g', 6, 1}, {'h', 3, 1}, {'i', 1, 1}, {'j', 3, 1}, {'k', 4, 1}, {'l', 2, 1},
    {'m', 4, 1}, {'n', 3, 1}, {'o', 4, 1}, {'p', 4, 1}, {'q', 4, 1}, {'r', 5, 1},
    {'s', 7, 1}, {'t', 2, 1}, {'u', 3, 1}, {'v', 3, 2}, {'w', 4, 1}, {'x', 2, 0},
    {'y', 4, 1}, {'z', 7, 1},
};
// clang-format on

uint16_t bitsAt(int n) { return uint16_t(fontData[2 * n] | fontData[2 * n + 1] << 8); }

// IEEE 754 half precision; exponent 31 never occurs in the blob (checked below).
double decodeHalf(uint16_t bits) {
    int exponent = (bits >> 10) & 31, significand = bits & 1023;
    double magnitude = exponent == 0 ? std::ldexp(significand, -24)
                                     : std::ldexp(1024 + significand, exponent - 25);
    return (bits & 0x8000) ? -magnitude : magnitude;
}

double valueAt(int n) { return decodeHalf(bitsAt(n)); }

// Counts, offsets and character codes are stored as integral half floats.
int integerAt(int n) {
    double value = valueAt(n);
    EXPECT_EQ(value, std::floor(value)) << "value " << n << " is not integral";
    return (int)value;
}

// The glyph record of a character: its offset, or 0 when the index has no entry.
int recordOf(char character) {
    for (int i = 0; i < integerAt(1); i++)
        if (integerAt(2 + 2 * i) == character) return integerAt(3 + 2 * i);
    return 0;
}

// A stroke in grid steps of 0.05.
struct GridStroke {
    int x1, y1, x2, y2;
    bool operator==(const GridStroke &other) const {
        return x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2;
    }
    bool operator<(const GridStroke &other) const {
        return std::tie(x1, y1, x2, y2) < std::tie(other.x1, other.y1, other.x2, other.y2);
    }
};

// The strokes as a drawing sees them: in any order and either direction.
std::vector<GridStroke> undirected(std::vector<GridStroke> strokes) {
    for (GridStroke &stroke : strokes)
        if (std::tie(stroke.x2, stroke.y2) < std::tie(stroke.x1, stroke.y1))
            stroke = {stroke.x2, stroke.y2, stroke.x1, stroke.y1};
    std::sort(strokes.begin(), strokes.end());
    return strokes;
}

int gridStep(double coordinate) { return (int)std::lround(coordinate * 20.0); }

// The straight (smooth = false) or smooth strokes of the record at offset, in grid steps.
std::vector<GridStroke> strokesOf(int offset, bool smooth) {
    int straight = integerAt(offset);
    int at = offset + 1;
    if (smooth) at += 4 * straight + 1;
    int count = integerAt(at - 1);
    std::vector<GridStroke> strokes;
    for (int i = 0; i < count; i++, at += 4)
        strokes.push_back({gridStep(valueAt(at)), gridStep(valueAt(at + 1)),
                           gridStep(valueAt(at + 2)), gridStep(valueAt(at + 3))});
    return strokes;
}

std::string stringAt(int number) {
    std::string text;
    int start = integerAt(1007 + 2 * number), length = integerAt(1008 + 2 * number);
    for (int i = 0; i < length; i++) text += (char)integerAt(start + i);
    return text;
}

TEST(FontBlob, HeaderSizeAndPadding) {
    EXPECT_EQ(FontDataSize, FontTextureWidth * FontTextureWidth * 4);
    EXPECT_EQ(integerAt(0), 1006);  // the string table
    EXPECT_EQ(integerAt(1), 44);    // glyphs
    int nonFinite = 0, paddingBytes = 0;
    for (int n = 0; n < FontValueCount; n++)
        if ((bitsAt(n) & 0x7C00) == 0x7C00) nonFinite++;  // would read as 65536 and up
    for (int byte = 2 * FontValueCount; byte < FontDataSize; byte++)
        if (fontData[byte] != 0) paddingBytes++;
    EXPECT_EQ(nonFinite, 0);
    EXPECT_EQ(paddingBytes, 0);
}

TEST(FontBlob, GlyphIndexIsSortedAndItsRecordsFollowOneAnother) {
    int offset = 90, straightTotal = 0, smoothTotal = 0;
    for (int i = 0; i < 44; i++) {
        const GlyphCounts &glyph = expectedGlyphs[i];
        SCOPED_TRACE(std::string("glyph \"") + glyph.character + "\"");
        ASSERT_EQ(integerAt(2 + 2 * i), glyph.character);
        ASSERT_EQ(integerAt(3 + 2 * i), offset);
        EXPECT_EQ(integerAt(offset), glyph.straight);
        EXPECT_EQ(integerAt(offset + 1 + 4 * glyph.straight), glyph.smooth);
        offset += 2 + 4 * (glyph.straight + glyph.smooth);
        straightTotal += glyph.straight;
        smoothTotal += glyph.smooth;
    }
    EXPECT_EQ(offset, 1006);
    EXPECT_EQ(straightTotal, 160);
    EXPECT_EQ(smoothTotal, 47);
}

TEST(FontBlob, StrokesLieOnTheGridInsideTheSquareAndAreNeverPoints) {
    int coordinates = 0;
    for (int i = 0; i < 44; i++) {
        int offset = integerAt(3 + 2 * i);
        SCOPED_TRACE(std::string("glyph \"") + (char)integerAt(2 + 2 * i) + "\"");
        for (bool smooth : {false, true}) {
            int straight = integerAt(offset);
            int at = offset + 1 + (smooth ? 4 * straight + 1 : 0);
            int count = integerAt(at - 1);
            for (int s = 0; s < count; s++, at += 4) {
                for (int n = at; n < at + 4; n++, coordinates++) {
                    // The stored half is the one nearest to a multiple of 0.05 in [-0.75, 0.75].
                    double target = gridStep(valueAt(n)) / 20.0;
                    EXPECT_LE(std::abs(gridStep(valueAt(n))), 15) << "value " << n;
                    double error = std::abs(valueAt(n) - target);
                    EXPECT_LE(error, std::abs(decodeHalf(bitsAt(n) + 1) - target)) << "value " << n;
                    EXPECT_LE(error, std::abs(decodeHalf(bitsAt(n) - 1) - target)) << "value " << n;
                    if (gridStep(valueAt(n)) == 7) {
                        EXPECT_EQ(valueAt(n), 0.35009765625);
                    }
                    if (gridStep(valueAt(n)) == 8) {
                        EXPECT_EQ(valueAt(n), 0.39990234375);
                    }
                }
                EXPECT_FALSE(valueAt(at) == valueAt(at + 2) && valueAt(at + 1) == valueAt(at + 3))
                    << "a stroke at value " << at << " has equal end points";
            }
        }
    }
    EXPECT_EQ(coordinates, 4 * (160 + 47));
}

TEST(FontBlob, DigitsZeroAndOneMinusAndPointHaveTheirGivenShapes) {
    struct Shape {
        char character;
        std::vector<GridStroke> straight, smooth;
    };
    const Shape shapes[] = {
        {'0',
         {{-15, -15, 15, -15}, {15, -15, 15, 15}, {15, 15, -15, 15}, {-15, 15, -15, -15}},
         {{13, -2, 13, -13}}},
        {'1', {{0, -15, 0, 15}}, {{-2, -15, -2, 0}}},
        {'-', {{-10, 0, 10, 0}}, {{-8, -2, 8, -2}}},
        {'.', {{0, -11, 0, -13}}, {{2, -11, 2, -13}}},
    };
    for (const Shape &shape : shapes) {
        SCOPED_TRACE(std::string("glyph \"") + shape.character + "\"");
        int offset = recordOf(shape.character);
        ASSERT_NE(offset, 0);
        EXPECT_EQ(undirected(strokesOf(offset, false)), undirected(shape.straight));
        EXPECT_EQ(undirected(strokesOf(offset, true)), undirected(shape.smooth));
    }
}

TEST(FontBlob, StringTableHoldsTheTenStringsBackToBack) {
    ASSERT_EQ(integerAt(1006), 10);
    const int lengths[10] = {16, 28, 7, 7, 27, 47, 39, 43, 46, 6};
    int start = 1027;
    for (int k = 0; k < 10; k++) {
        EXPECT_EQ(integerAt(1007 + 2 * k), start) << "string " << k;
        EXPECT_EQ(integerAt(1008 + 2 * k), lengths[k]) << "string " << k;
        start += lengths[k];
    }
    EXPECT_EQ(start, FontValueCount);

    EXPECT_EQ(stringAt(0), "0123456789+-e.,:");
    EXPECT_EQ(stringAt(1), "abcdefghijklmnopqrstuvwxyz!?");
    EXPECT_EQ(stringAt(2), "velomir");
    EXPECT_EQ(stringAt(3), "present");
    for (int k = 4; k <= 8; k++) {
        std::string credit = stringAt(k);
        EXPECT_EQ(credit.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789 "),
                  std::string::npos)
            << "credit line " << k << ": " << credit;
        EXPECT_NE(credit.front(), ' ') << "credit line " << k;
        EXPECT_NE(credit.back(), ' ') << "credit line " << k;
    }
    EXPECT_EQ(stringAt(9).find_first_not_of("abcdefghijklmnopqrstuvwxyz"), std::string::npos)
        << stringAt(9);

    // Every character that a string uses has a glyph to draw it with.
    for (int k = 0; k < 10; k++)
        for (char character : stringAt(k))
            EXPECT_NE(recordOf(character), 0)
                << "string " << k << " character \"" << character << "\"";
}

}  // namespace
