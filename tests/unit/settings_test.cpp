// The settings window: its controls and items, every control's rule, and the summary.
#include <gtest/gtest.h>

#include "launcher/displaymodes.h"
#include "launcher/settingswindow.h"
#include "platform/fake/fake.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetFakePlatform();
        demoSettings = DemoSettings();
        fakePlatform.modes = {{1920, 1080, 60}, {1280, 720, 60}, {1280, 720, 60}, {640, 480, 75}};
        enumerateDisplayModes();
        fakePlatform.calls.clear();
    }
};

TEST_F(SettingsTest, DefaultsAreWhatThePreselectedItemsGive) {
    runSettingsDialog(nullptr);
    DemoSettings defaults = demoSettings;
    // Choosing each box's preselected item again changes nothing.
    settingsWindowProc(
        settingsAction(ResolutionBoxId, fakePlatform.comboSelections[ResolutionBoxId]));
    settingsWindowProc(settingsAction(FsaaBoxId, fakePlatform.comboSelections[FsaaBoxId]));
    settingsWindowProc(
        settingsAction(SfxBufferBoxId, fakePlatform.comboSelections[SfxBufferBoxId]));
    settingsWindowProc(settingsAction(SceneBoxId, fakePlatform.comboSelections[SceneBoxId]));
    EXPECT_EQ(demoSettings.modeIndex, 1);
    EXPECT_EQ(demoSettings.modeIndex, defaults.modeIndex);
    EXPECT_EQ(demoSettings.muted, 0);
    EXPECT_EQ(demoSettings.fsaa, 36);
    EXPECT_EQ(demoSettings.sfxTextureSize, 512.0f);
    EXPECT_EQ(demoSettings.sfxBlockSize, 262144);
    EXPECT_EQ(demoSettings.startScene, 0);
}

TEST_F(SettingsTest, WindowHasTheControlsItemsAndSelections) {
    runSettingsDialog(nullptr);
    ASSERT_EQ(fakePlatform.controls.size(), 11u);
    const SettingsControl &window = fakePlatform.controls[0];
    EXPECT_EQ(window.kind, ControlWindow);
    EXPECT_STREQ(window.text, "Lumenfalls/Velomir");
    EXPECT_EQ(window.width, 300);
    EXPECT_EQ(window.height, 360);

    // Label texts and the ids of the controls, in creation order.
    std::vector<std::string> texts;
    std::vector<int> ids;
    for (const SettingsControl &control : fakePlatform.controls) {
        texts.push_back(control.text);
        ids.push_back(control.id);
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Lumenfalls/Velomir", "Resolution: ", "", "Mute",
                                               "FSAA: ", "", "SFX Buffer: ", "", "Scene: ", "",
                                               "Offend!"}));
    EXPECT_EQ(ids, (std::vector<int>{0, 0, 5, 6, 0, 8, 0, 9, 0, 10, 7}));
    EXPECT_EQ(fakePlatform.controls[2].height, 15 * 3);  // 15 pixels per listed mode

    EXPECT_EQ(fakePlatform.comboItems[ResolutionBoxId],
              (std::vector<std::string>{"1920 x 1080 @ 60 Hz", "1280 x 720 @ 60 Hz",
                                        "640 x 480 @ 75 Hz"}));
    EXPECT_EQ(fakePlatform.comboItems[FsaaBoxId],
              (std::vector<std::string>{"1x (None)", "4x", "9x", "16x", "25x", "36x"}));
    EXPECT_EQ(fakePlatform.comboItems[SfxBufferBoxId],
              (std::vector<std::string>{"128x128 px", "256x256 px", "512x512 px", "1024x1024 px"}));
    EXPECT_EQ(fakePlatform.comboItems[SceneBoxId],
              (std::vector<std::string>{"Forest Mountains", "Forest Inside", "Branch", "Mountains",
                                        "Greetings", "Flowers", "Forest Mountains II",
                                        "Forest Inside II", "Branch II", "Mountains II"}));
    EXPECT_EQ(fakePlatform.comboSelections,
              (std::map<int, int>{
                  {ResolutionBoxId, 1}, {FsaaBoxId, 5}, {SfxBufferBoxId, 2}, {SceneBoxId, 0}}));
    EXPECT_TRUE(fakePlatform.checkBoxes.empty());  // the Mute box starts unchecked
}

struct ComboRuleCase {
    const char *name;
    int controlId;
    int selection;
    int modeIndex, fsaa;
    float sfxTextureSize;
    int sfxBlockSize, startScene;
};

class ComboRuleTest : public SettingsTest, public ::testing::WithParamInterface<ComboRuleCase> {};

TEST_P(ComboRuleTest, SetsTheSettings) {
    const ComboRuleCase &rule = GetParam();
    settingsWindowProc(settingsAction(rule.controlId, rule.selection));
    EXPECT_EQ(demoSettings.modeIndex, rule.modeIndex);
    EXPECT_EQ(demoSettings.fsaa, rule.fsaa);
    EXPECT_EQ(demoSettings.sfxTextureSize, rule.sfxTextureSize);
    EXPECT_EQ(demoSettings.sfxBlockSize, rule.sfxBlockSize);
    EXPECT_EQ(demoSettings.startScene, rule.startScene);
}

// Before each command: 3 modes with 1280 x 720 at 60 Hz at index 1, and the defaults.
INSTANTIATE_TEST_SUITE_P(
    Rules, ComboRuleTest,
    ::testing::Values(ComboRuleCase{"resolution2", ResolutionBoxId, 2, 2, 36, 512.0f, 262144, 0},
                      ComboRuleCase{"resolutionNone", ResolutionBoxId, -1, 1, 36, 512.0f, 262144,
                                    0},
                      ComboRuleCase{"fsaaNone1x", FsaaBoxId, 0, 1, 1, 512.0f, 262144, 0},
                      ComboRuleCase{"fsaa16x", FsaaBoxId, 3, 1, 16, 512.0f, 262144, 0},
                      ComboRuleCase{"fsaaNoSelection", FsaaBoxId, -1, 1, 36, 512.0f, 262144, 0},
                      ComboRuleCase{"sfx128", SfxBufferBoxId, 0, 1, 36, 128.0f, 16384, 0},
                      ComboRuleCase{"sfx256", SfxBufferBoxId, 1, 1, 36, 256.0f, 65536, 0},
                      ComboRuleCase{"sfx1024", SfxBufferBoxId, 3, 1, 36, 1024.0f, 1048576, 0},
                      ComboRuleCase{"sfxNoSelection", SfxBufferBoxId, -1, 1, 36, 128.0f, 16384, 0},
                      ComboRuleCase{"sceneBranch", SceneBoxId, 2, 1, 36, 512.0f, 262144, 2},
                      ComboRuleCase{"sceneMountainsII", SceneBoxId, 9, 1, 36, 512.0f, 262144, 9},
                      ComboRuleCase{"sceneNoSelection", SceneBoxId, -1, 1, 36, 512.0f, 262144, -1}),
    [](const ::testing::TestParamInfo<ComboRuleCase> &param) { return param.param.name; });

TEST_F(SettingsTest, MuteTogglesAndChecksTheBox) {
    settingsWindowProc(settingsAction(MuteBoxId, -1));
    EXPECT_EQ(demoSettings.muted, 1);
    EXPECT_EQ(fakePlatform.checkBoxes[MuteBoxId], 1);
    settingsWindowProc(settingsAction(MuteBoxId, -1));
    EXPECT_EQ(demoSettings.muted, 0);
    EXPECT_EQ(fakePlatform.checkBoxes[MuteBoxId], 0);
}

TEST_F(SettingsTest, StartButtonEndsTheWindowAndDialogReturns) {
    fakePlatform.settingsActions = {settingsAction(SceneBoxId, 2), settingsAction(MuteBoxId, -1),
                                    settingsAction(StartButtonId, -1)};
    runSettingsDialog(nullptr);
    EXPECT_EQ(fakePlatform.calls.back(), "platformEndSettingsWindow");
    EXPECT_EQ(demoSettings.startScene, 2);
    EXPECT_EQ(demoSettings.muted, 1);
}

TEST_F(SettingsTest, UnknownControlChangesNothing) {
    settingsWindowProc(settingsAction(42, 3));
    settingsWindowProc(settingsAction(0, 3));
    DemoSettings defaults;
    EXPECT_EQ(demoSettings.fsaa, defaults.fsaa);
    EXPECT_EQ(demoSettings.startScene, defaults.startScene);
    EXPECT_EQ(demoSettings.muted, defaults.muted);
    EXPECT_TRUE(fakePlatform.calls.empty());
}

TEST_F(SettingsTest, ClosingTheWindowExitsWithZeroAndPrintsNothing) {
    PlatformMessage close = {};
    close.kind = MessageClose;
    testing::internal::CaptureStdout();
    EXPECT_EXIT(settingsWindowProc(close), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

struct SummaryCase {
    int muted, width, height, fsaa;
    const char *expected;
};

TEST(SettingsSummary, PrintsTheFourLines) {
    const SummaryCase cases[] = {
        {0, 1280, 720, 36,
         "Rendering Demo with:\nSound playing\nResolution: 1280 * 720\nFSAA: 36*\n"},
        {1, 1920, 1080, 1,
         "Rendering Demo with:\nSound muted\nResolution: 1920 * 1080\nFSAA: 1*\n"},
    };
    for (const SummaryCase &summary : cases) {
        demoSettings = DemoSettings();
        demoSettings.muted = summary.muted;
        demoSettings.width = summary.width;
        demoSettings.height = summary.height;
        demoSettings.fsaa = summary.fsaa;
        testing::internal::CaptureStdout();
        printSettingsSummary();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), summary.expected);
    }
}

}  // namespace
