// A capture in parts: the split of a span's frames, the part manifests, and the PNG frames
// read back for the join.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "offline/files.h"
#include "offline/parts.h"

namespace {

// The ranges are half-open, first up to but not including end, so 10 frames in 3 parts give [0,3),
// [3,6) and [6,10): the two part sizes of 3 and one of 4 differ by one, and the last part ends
// exactly at the span's end.
TEST(CapturePartsTest, PartsCoverTheSpanContiguouslyAndEvenly) {
    EXPECT_EQ(partFrames(10, 1, 3).first, 0);
    EXPECT_EQ(partFrames(10, 1, 3).end, 3);
    EXPECT_EQ(partFrames(10, 2, 3).end, 6);
    EXPECT_EQ(partFrames(10, 3, 3).end, 10);
    EXPECT_EQ(partFrames(11280, 100, 100).end, 11280);
    // The sweep includes fewer frames than parts, such as 1 frame in 100, so some parts are empty;
    // that is why the sizes are checked with EXPECT_GE rather than EXPECT_GT.
    for (int frames : {1, 2, 7, 60, 61, 11280})
        for (int parts : {1, 2, 3, 4, 7, 100}) {
            SCOPED_TRACE(std::to_string(frames) + " frames in " + std::to_string(parts));
            int next = 0, smallest = frames, largest = 0;
            for (int part = 1; part <= parts; part++) {
                PartFrames range = partFrames(frames, part, parts);
                EXPECT_EQ(range.first, next);
                EXPECT_GE(range.end, range.first);
                smallest = std::min(smallest, range.end - range.first);
                largest = std::max(largest, range.end - range.first);
                next = range.end;
            }
            EXPECT_EQ(next, frames);
            EXPECT_LE(largest - smallest, 1);
        }
}

// The from and to times have more digits than a short decimal form keeps, so the round trip below
// only passes if the manifest text writes enough digits to restore the exact double.
PartManifest sampleManifest() {
    PartManifest manifest;
    manifest.part = 2;
    manifest.parts = 4;
    manifest.frames = {15, 30};
    manifest.width = 64;
    manifest.height = 36;
    manifest.fps = 60;
    manifest.from = 67.73999786376953;
    manifest.to = 68.73999786376953;
    manifest.fsaa = 1;
    manifest.sfxSize = 512;
    manifest.build = "0123456789abcdef";
    manifest.commit = "abc1234";
    return manifest;
}

// Each damage below changes one line of a good manifest and expects parsing to fail with an error
// that names the line's field.
TEST(CapturePartsTest, ManifestReadsBackExactlyAndRefusesDamage) {
    PartManifest written = sampleManifest();
    written.complete = true;
    PartManifest read;
    std::string error;
    ASSERT_TRUE(parseManifest(manifestText(written), read, error)) << error;
    EXPECT_EQ(manifestMismatch(read, written), "");
    EXPECT_EQ(read.from, written.from);
    EXPECT_EQ(read.to, written.to);
    EXPECT_EQ(read.commit, "abc1234");
    EXPECT_TRUE(read.complete);

    // line is the exact text to find, replacement is what takes its place (empty removes the
    // line), and reason is a piece the error message must contain.
    struct Damage {
        const char *line, *replacement, *reason;
    };
    const Damage damages[] = {
        {"lumenfalls-capture part\n", "", "no part manifest"},
        {"part 2 of 4\n", "part 5 of 4\n", "\"part\""},
        {"frames 15 to 30\n", "frames 30 to 15\n", "\"frames\""},
        {"size 64x36\n", "size 64x\n", "\"size\""},
        {"fps 60\n", "fps -60\n", "\"fps\""},
        {"from 67.739997863769531\n", "from nothing\n", "\"from\""},
        {"complete yes\n", "complete maybe\n", "\"complete\""},
        {"build 0123456789abcdef\n", "", "\"build\""},
    };
    for (const Damage &damage : damages) {
        SCOPED_TRACE(damage.line);
        std::string text = manifestText(written);
        size_t at = text.find(damage.line);
        // This assert makes the test fail if the manifest text stops writing a line in this form,
        // instead of the replace silently doing nothing.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, strlen(damage.line), damage.replacement);
        EXPECT_FALSE(parseManifest(text, read, error));
        EXPECT_NE(error.find(damage.reason), std::string::npos) << error;
    }
}

// manifestMismatch(made, wanted) names the setting that differs, giving made's value first and
// wanted's after; a different commit or completion flag yields an empty string, so those two
// fields do not make parts mismatch.
TEST(CapturePartsTest, MismatchNamesWhatDiffers) {
    const PartManifest wanted = sampleManifest();
    struct Change {
        void (*apply)(PartManifest &);
        const char *said;
    };
    const Change changes[] = {
        {[](PartManifest &m) { m.width = 128; }, "--size 128x36, not 64x36"},
        {[](PartManifest &m) { m.fps = 30; }, "--fps 30, not 60"},
        {[](PartManifest &m) { m.muted = 1; }, "--mute given, not left out"},
        {[](PartManifest &m) { m.fsaa = 36; }, "--fsaa 36, not 1"},
        {[](PartManifest &m) { m.parts = 3; }, "the span split into 3 parts, not 4"},
        {[](PartManifest &m) { m.build = "fedcba9876543210"; },
         "the build's shader, score and font data fedcba9876543210, not 0123456789abcdef"},
        {[](PartManifest &m) { m.commit = "other"; }, ""},
        {[](PartManifest &m) { m.complete = true; }, ""},
    };
    for (const Change &change : changes) {
        PartManifest made = wanted;
        change.apply(made);
        EXPECT_EQ(manifestMismatch(made, wanted), change.said);
    }
}

// The width of 37 gives 111-byte rows, and both the fast and the small encoding are read back.
TEST(CapturePartsTest, PngFramesDecodeToTheirPixels) {
    const int width = 37, height = 5;
    std::vector<uint8_t> rgba(width * height * 4);
    // The pattern varies from byte to byte, so a swapped channel, row or pixel would show in the
    // comparison.
    for (size_t i = 0; i < rgba.size(); i++) rgba[i] = (uint8_t)(i * 7919 % 251 + (i % 3) * 2);
    for (bool fast : {true, false}) {
        std::vector<uint8_t> png, rgb;
        encodePng(rgba.data(), width, height, fast, png);
        int decodedWidth = 0, decodedHeight = 0;
        std::string error;
        ASSERT_TRUE(decodePng(png.data(), png.size(), decodedWidth, decodedHeight, rgb, error))
            << error;
        ASSERT_EQ(decodedWidth, width);
        ASSERT_EQ(decodedHeight, height);
        // The file's top row is the read-back's last one; alpha is dropped.
        bool same = true;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++)
                same &= !memcmp(&rgb[(y * width + x) * 3],
                                &rgba[((height - 1 - y) * width + x) * 4], 3);
        EXPECT_TRUE(same) << (fast ? "fast" : "small");

        std::vector<uint8_t> damaged = png;
        // Flipping one bit in the middle of the file must make decoding fail.
        damaged[damaged.size() / 2] ^= 0x10;
        EXPECT_FALSE(
            decodePng(damaged.data(), damaged.size(), decodedWidth, decodedHeight, rgb, error));
        // The last 12 bytes of a PNG are its closing IEND chunk, so this file lacks its end; only
        // this second failure's message is checked, because error holds the most recent one.
        EXPECT_FALSE(
            decodePng(png.data(), png.size() - 12, decodedWidth, decodedHeight, rgb, error));
        EXPECT_EQ(error, "the PNG file is incomplete");
    }
}

}  // namespace
