// The display-mode list: repeats removed, system order kept, 1280 x 720 at 60 Hz
// preselected when present, or, where the system names a default size of its own, the
// largest listed mode of its shape within it, at any rate.
#include <gtest/gtest.h>

#include "base/settings.h"
#include "launcher/displaymodes.h"
#include "platform/fake/fake.h"

namespace {

struct ModeListCase {
    const char *name;
    std::vector<PlatformDisplayMode> systemModes;
    std::vector<PlatformDisplayMode> expected;
    int expectedModeIndex;
};

class DisplayModeListTest : public ::testing::TestWithParam<ModeListCase> {};

TEST_P(DisplayModeListTest, KeepsOrderDropsRepeatsAndPreselects) {
    resetFakePlatform();
    demoSettings = DemoSettings();
    fakePlatform.modes = GetParam().systemModes;
    enumerateDisplayModes();

    const std::vector<PlatformDisplayMode> &expected = GetParam().expected;
    ASSERT_EQ(displayModeList.count, (int)expected.size());
    ASSERT_NE(displayModeList.widths, nullptr);
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(displayModeList.widths[i], expected[i].width) << "entry " << i;
        EXPECT_EQ(displayModeList.heights[i], expected[i].height) << "entry " << i;
        EXPECT_EQ(displayModeList.refreshRates[i], expected[i].refreshRate) << "entry " << i;
    }
    EXPECT_EQ(demoSettings.modeIndex, GetParam().expectedModeIndex);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayModeListTest,
    ::testing::Values(
        ModeListCase{"with720p60",
                     {{1920, 1080, 60}, {1280, 720, 50}, {1280, 720, 60}, {800, 600, 60}},
                     {{1920, 1080, 60}, {1280, 720, 50}, {1280, 720, 60}, {800, 600, 60}},
                     2},
        ModeListCase{"without720p60",
                     {{1920, 1080, 60}, {1280, 720, 59}, {1024, 768, 60}},
                     {{1920, 1080, 60}, {1280, 720, 59}, {1024, 768, 60}},
                     0},
        // Modes that differ only in colour depth arrive as exact repeats; the
        // 1280 x 720 entry keeps the position of its first appearance.
        ModeListCase{"colourDepthRepeats",
                     {{640, 480, 60},
                      {640, 480, 60},
                      {1280, 720, 60},
                      {640, 480, 60},
                      {1280, 720, 60},
                      {1920, 1080, 75}},
                     {{640, 480, 60}, {1280, 720, 60}, {1920, 1080, 75}},
                     1},
        ModeListCase{"empty", {}, {}, 0}),
    [](const ::testing::TestParamInfo<ModeListCase> &param) { return param.param.name; });

// The system names a largest default size (as the page does, whose measured rate may be
// anything or 0): the largest listed mode of that shape within it is preselected.
struct DefaultLimitCase {
    const char *name;
    PlatformDisplayMode limit;
    std::vector<PlatformDisplayMode> systemModes;
    int expectedModeIndex;
};

class DisplayModeDefaultTest : public ::testing::TestWithParam<DefaultLimitCase> {};

TEST_P(DisplayModeDefaultTest, PreselectsLargestOfTheShapeWithinTheLimit) {
    resetFakePlatform();
    demoSettings = DemoSettings();
    fakePlatform.modes = GetParam().systemModes;
    fakePlatform.defaultModeLimit = GetParam().limit;
    enumerateDisplayModes();
    EXPECT_EQ(demoSettings.modeIndex, GetParam().expectedModeIndex);
}

// The page's list: the screen first, then the common 16:9 sizes that fit on it.
const std::vector<PlatformDisplayMode> pageModes(int width, int height, int rate) {
    std::vector<PlatformDisplayMode> modes = {{width, height, rate}};
    const int common[][2] = {{3840, 2160}, {2560, 1440}, {1920, 1080}, {1600, 900}, {1366, 768},
                             {1280, 720},  {1024, 576},  {960, 540},   {854, 480},  {640, 360}};
    for (const auto &size : common)
        if (size[0] <= width && size[1] <= height) modes.push_back({size[0], size[1], rate});
    return modes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisplayModeDefaultTest,
    ::testing::Values(
        DefaultLimitCase{"at144Hz", {1280, 720, 0}, pageModes(2560, 1440, 144), 4},
        DefaultLimitCase{"unmeasuredRate", {1280, 720, 0}, pageModes(1920, 1080, 0), 3},
        DefaultLimitCase{"at60Hz", {1280, 720, 0}, pageModes(3840, 2160, 60), 5},
        // A screen of exactly 1280 x 720 is listed once, first.
        DefaultLimitCase{"screenIsTheLimit", {1280, 720, 0}, pageModes(1280, 720, 120), 0},
        // A small screen: the largest 16:9 size on it, not its own 4:3 size.
        DefaultLimitCase{"smallScreen", {1280, 720, 0}, pageModes(1024, 768, 75), 1},
        // 854 x 480 counts as 16:9 though its width is rounded.
        DefaultLimitCase{"roundedWidth", {1280, 720, 0}, pageModes(900, 500, 90), 1},
        // A portrait screen's turned size first: it is larger than the limit.
        DefaultLimitCase{"turnedScreen",
                         {1280, 720, 0},
                         {{2400, 1080, 120}, {1920, 1080, 120}, {1280, 720, 120}},
                         2},
        // Nothing of the shape fits: the shared rule's choice stands.
        DefaultLimitCase{
            "noneFits", {1024, 576, 0}, {{1920, 1080, 60}, {1280, 720, 60}, {800, 600, 60}}, 1},
        DefaultLimitCase{
            "noneFitsNoSharedDefault", {1280, 720, 0}, {{1024, 768, 144}, {800, 600, 144}}, 0},
        // Sizes repeated at several rates: the first listed.
        DefaultLimitCase{"severalRates",
                         {1280, 720, 0},
                         {{1920, 1080, 144}, {1280, 720, 144}, {1280, 720, 60}},
                         1}),
    [](const ::testing::TestParamInfo<DefaultLimitCase> &param) { return param.param.name; });

}  // namespace
