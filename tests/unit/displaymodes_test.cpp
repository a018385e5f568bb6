// The display-mode list: repeats removed, system order kept, 1280 x 720 at 60 Hz
// preselected when present.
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

}  // namespace
