// The settings window: its controls and items, every control's rule, and the summary.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "launcher/displaymodes.h"
#include "launcher/settingswindow.h"
#include "platform/fake/fake.h"
#include "timeline/scenes.h"

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // SetUp runs before every test that uses this fixture, and its steps must run in this order.
    // The fake is reset before it is given its modes, because enumerateDisplayModes reads
    // fakePlatform.modes. The four modes repeat 1280 x 720 at 60 Hz, yet the tests expect three
    // listed modes. The recorded calls are cleared last, so each test sees only the calls it
    // causes itself.
    void SetUp() override {
        resetFakePlatform();
        // demoSettings is global state shared by every test, so it is set back to a default
        // DemoSettings here. Without this, a setting changed by one test would carry over into the
        // next.
        demoSettings = DemoSettings();
        fakePlatform.modes = {{1920, 1080, 60}, {1280, 720, 60}, {1280, 720, 60}, {640, 480, 75}};
        enumerateDisplayModes();
        // UnknownControlChangesNothing depends on this step: it expects the call list to be empty
        // after its own actions.
        fakePlatform.calls.clear();
    }
};

// The dialog's defaults must be the same settings that its preselected items would give, so that
// an untouched box and a reselected one agree.
TEST_F(SettingsTest, DefaultsAreWhatThePreselectedItemsGive) {
    runSettingsDialog(nullptr);
    // The copy is taken right after the dialog runs and before any item is chosen again. The line
    // that compares modeIndex against it can then catch a reselection that moves the mode.
    DemoSettings defaults = demoSettings;
    // Choosing each box's preselected item again changes nothing.
    settingsWindowProc(
        settingsAction(ResolutionBoxId, fakePlatform.comboSelections[ResolutionBoxId]));
    settingsWindowProc(settingsAction(FsaaBoxId, fakePlatform.comboSelections[FsaaBoxId]));
    settingsWindowProc(
        settingsAction(SfxBufferBoxId, fakePlatform.comboSelections[SfxBufferBoxId]));
    settingsWindowProc(settingsAction(SceneBoxId, fakePlatform.comboSelections[SceneBoxId]));
    // Index 1 is 1280 x 720 among the three listed modes, because the repeated mode is not listed
    // a second time.
    EXPECT_EQ(demoSettings.modeIndex, 1);
    EXPECT_EQ(demoSettings.modeIndex, defaults.modeIndex);
    EXPECT_EQ(demoSettings.muted, 0);
    EXPECT_EQ(demoSettings.fsaa, 36);
    EXPECT_EQ(demoSettings.sfxTextureSize, 512.0f);
    // The block size is the square of the texture size: 512 * 512 = 262144. In the same way, the
    // rule cases give 128 -> 16384 and 1024 -> 1048576.
    EXPECT_EQ(demoSettings.sfxBlockSize, 262144);
    EXPECT_EQ(demoSettings.startScene, 0);
}

TEST_F(SettingsTest, WindowHasTheControlsItemsAndSelections) {
    runSettingsDialog(nullptr);
    // There are 11 controls: the window, four pairs of a label and a combo box, the Mute box and
    // the start button.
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
    // Every label carries id 0, so only the boxes, Mute and the button can be told apart by id.
    // This is why UnknownControlChangesNothing sends an action with id 0.
    EXPECT_EQ(ids, (std::vector<int>{0, 0, 5, 6, 0, 8, 0, 9, 0, 10, 7}));
    // The list height is 15 pixels for each listed mode. With 3 modes, that is 45.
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
    // These are the preselected items: mode 1 is 1280 x 720, FSAA item 5 is 36x, SFX item 2 is
    // 512x512 px, and scene 0 is Forest Mountains.
    EXPECT_EQ(fakePlatform.comboSelections,
              (std::map<int, int>{
                  {ResolutionBoxId, 1}, {FsaaBoxId, 5}, {SfxBufferBoxId, 2}, {SceneBoxId, 0}}));
    // The fake records nothing for the Mute box until the box is written to. An empty map
    // therefore means that the box was never checked at start.
    EXPECT_TRUE(fakePlatform.checkBoxes.empty());  // the Mute box starts unchecked
}

// Each row holds one combo command and the value that all five settings must have afterwards. Each
// case starts from the SetUp defaults, so only the chosen box's setting may differ.
struct ComboRuleCase {
    const char *name;
    int controlId;
    int selection;
    int modeIndex, fsaa;
    float sfxTextureSize;
    int sfxBlockSize, startScene;
};

// Failure messages name the case rather than dump its bytes.
void PrintTo(const ComboRuleCase &rule, std::ostream *out) { *out << rule.name; }

// Inheriting from SettingsTest gives every parameterised case the same reset and the same three
// listed modes.
class ComboRuleTest : public SettingsTest, public ::testing::WithParamInterface<ComboRuleCase> {};

TEST_P(ComboRuleTest, SetsTheSettings) {
    const ComboRuleCase &rule = GetParam();
    // A selection of -1 stands for no item chosen. The cases with -1 expect every setting to keep
    // its default.
    settingsWindowProc(settingsAction(rule.controlId, rule.selection));
    EXPECT_EQ(demoSettings.modeIndex, rule.modeIndex);
    // FSAA item i gives (i + 1) squared samples. For example, item 0 gives 1, item 3 gives 16 and
    // item 5 gives 36, matching the item texts "1x" to "36x".
    EXPECT_EQ(demoSettings.fsaa, rule.fsaa);
    // Exact float equality holds here, because 128, 256, 512 and 1024 are all exactly
    // representable.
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
                      ComboRuleCase{"sfxNoSelection", SfxBufferBoxId, -1, 1, 36, 512.0f, 262144, 0},
                      ComboRuleCase{"sceneBranch", SceneBoxId, 2, 1, 36, 512.0f, 262144, 2},
                      ComboRuleCase{"sceneMountainsII", SceneBoxId, 9, 1, 36, 512.0f, 262144, 9},
                      ComboRuleCase{"sceneNoSelection", SceneBoxId, -1, 1, 36, 512.0f, 262144, 0}),
    [](const ::testing::TestParamInfo<ComboRuleCase> &param) { return param.param.name; });

// Text typed into a combo box's edit field: where it names an item, ignoring case and
// whitespace, the setting takes that item; otherwise the choice made before stays.
struct TypedTextCase {
    // The name serves both as the gtest case name, through the name generator lambda, and as the
    // PrintTo output. It must therefore hold only letters, digits or underscores.
    const char *name;
    int controlId;
    int earlierSelection;  // ("was") item chosen in the same box before typing, -1 for none
    // This is the whole content of the edit field at that moment, not a single keystroke.
    const char *text;
    int modeIndex, fsaa;
    float sfxTextureSize;
    int sfxBlockSize, startScene;
};

// Failure messages print only the case name, not the struct's bytes.
void PrintTo(const TypedTextCase &typed, std::ostream *out) { *out << typed.name; }

class TypedTextTest : public SettingsTest, public ::testing::WithParamInterface<TypedTextCase> {};

TEST_P(TypedTextTest, NamesAnItemOrKeepsTheChoice) {
    const TypedTextCase &typed = GetParam();
    // The earlier choice is what a non-matching text must leave in place. In fsaaUnknownKeeps4x,
    // item 1 (4x) is chosen, then "36" is typed. "36" names no item (only "36x" does), so fsaa
    // stays 4. In sceneOtherBoxsItem, "4x" is an FSAA item, not a scene, so the scene stays 4.
    if (typed.earlierSelection >= 0)
        settingsWindowProc(settingsAction(typed.controlId, typed.earlierSelection));
    // Typed text is matched only against the items of its own box.
    settingsWindowProc(typedText(typed.controlId, typed.text));
    EXPECT_EQ(demoSettings.modeIndex, typed.modeIndex);
    EXPECT_EQ(demoSettings.fsaa, typed.fsaa);
    EXPECT_EQ(demoSettings.sfxTextureSize, typed.sfxTextureSize);
    EXPECT_EQ(demoSettings.sfxBlockSize, typed.sfxBlockSize);
    EXPECT_EQ(demoSettings.startScene, typed.startScene);
}

// Modes "1920 x 1080 @ 60 Hz", "1280 x 720 @ 60 Hz" (the default) and "640 x 480 @ 75 Hz".
// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Texts, TypedTextTest,
    ::testing::Values(
        //            name                       box              was text                           mode fsaa sfx      block    scene
        TypedTextCase{"resolutionCaseAndSpaces", ResolutionBoxId, -1, "1920X1080@60hz",             0,   36,  512.0f,  262144,  0},
        TypedTextCase{"resolutionPadded",        ResolutionBoxId, -1, " 640  x 480 @ 75 Hz\t",      2,   36,  512.0f,  262144,  0},
        TypedTextCase{"resolutionUnknown",       ResolutionBoxId, -1, "800 x 600 @ 60 Hz",          1,   36,  512.0f,  262144,  0},
        TypedTextCase{"resolutionPartKeeps",     ResolutionBoxId, 0,  "640 x 480",                  0,   36,  512.0f,  262144,  0},
        TypedTextCase{"fsaaUpperCase",           FsaaBoxId,       -1, "4X",                         1,   4,   512.0f,  262144,  0},
        TypedTextCase{"fsaaNoneSpaced",          FsaaBoxId,       -1, " 1X ( none ) ",              1,   1,   512.0f,  262144,  0},
        TypedTextCase{"fsaaUnknown",             FsaaBoxId,       -1, "8x",                         1,   36,  512.0f,  262144,  0},
        TypedTextCase{"fsaaUnknownKeeps4x",      FsaaBoxId,       1,  "36",                         1,   4,   512.0f,  262144,  0},
        TypedTextCase{"sfxNoSpaces",             SfxBufferBoxId,  -1, "1024x1024px",                1,   36,  1024.0f, 1048576, 0},
        TypedTextCase{"sfxPaddedUpperCase",      SfxBufferBoxId,  -1, " 1024X1024 PX ",             1,   36,  1024.0f, 1048576, 0},
        TypedTextCase{"sfx256",                  SfxBufferBoxId,  -1, "256 X 256PX",                1,   36,  256.0f,  65536,   0},
        TypedTextCase{"sfxUnknown",              SfxBufferBoxId,  -1, "2048x2048 px",               1,   36,  512.0f,  262144,  0},
        TypedTextCase{"sfxEmpty",                SfxBufferBoxId,  -1, "",                           1,   36,  512.0f,  262144,  0},
        TypedTextCase{"sfxUnknownKeeps1024",     SfxBufferBoxId,  3,  "256",                        1,   36,  1024.0f, 1048576, 0},
        TypedTextCase{"sceneNoSpaces",           SceneBoxId,      -1, "forestmountainsii",          1,   36,  512.0f,  262144,  6},
        TypedTextCase{"sceneUpperCase",          SceneBoxId,      -1, "BRANCH",                     1,   36,  512.0f,  262144,  2},
        TypedTextCase{"sceneTabsAndLineBreaks",  SceneBoxId,      -1, "\tForest\nInside  II ",      1,   36,  512.0f,  262144,  7},
        TypedTextCase{"sceneUnknown",            SceneBoxId,      -1, "Forest",                     1,   36,  512.0f,  262144,  0},
        TypedTextCase{"sceneUnknownKeeps9",      SceneBoxId,      9,  "Mountains III",              1,   36,  512.0f,  262144,  9},
        TypedTextCase{"sceneOtherBoxsItem",      SceneBoxId,      4,  "4x",                         1,   36,  512.0f,  262144,  4}),
    [](const ::testing::TestParamInfo<TypedTextCase> &param) { return param.param.name; });
// clang-format on

// The edit field reports every keystroke: on the way to "Branch II" the text names
// "Branch" first, then nothing ("Branch I"), then "Branch II".
TEST_F(SettingsTest, TypingKeystrokeByKeystrokeEndsOnTheNamedItem) {
    // These are the edit field's successive contents as "Branch II" is typed one key at a time.
    static const char *const keystrokes[] = {"B",      "Br",      "Bra",      "Bran",     "Branc",
                                             "Branch", "Branch ", "Branch I", "Branch II"};
    std::vector<int> scenes;
    // Flowers (scene 5) is chosen first, so the partial texts that name nothing show that the
    // choice is kept, not a reset to 0.
    settingsWindowProc(settingsAction(SceneBoxId, 5));
    for (const char *text : keystrokes) {
        settingsWindowProc(typedText(SceneBoxId, text));
        scenes.push_back(demoSettings.startScene);
    }
    // The trace runs as follows. Up to "Branc", nothing is named, so the scene stays 5. "Branch"
    // names scene 2. "Branch " still names 2, because whitespace is ignored. "Branch I" names
    // nothing, so the scene stays 2. "Branch II" names scene 8.
    EXPECT_EQ(scenes, (std::vector<int>{5, 5, 5, 5, 5, 2, 2, 2, 8}));
}

// A link's moment: seconds within the demo start there, in the scene that holds them; a
// scene's name starts at that scene; anything else is logged and keeps the choice. A choice
// in the Scene box afterwards starts at that scene's start again.
TEST_F(SettingsTest, StartMomentChoosesASceneOrATime) {
    // The time field is -1 where no time is chosen, for a scene name or rejected text. The logged
    // field tells whether the rejection message must appear.
    struct MomentCase {
        const char *text;
        int scene;
        double time;
        bool logged;
    };
    // "187.9" lands in the last scene, while "188" is rejected as outside the demo. "-5", "1e2",
    // "inf", "0x10", "30s", "." and "" are all rejected and keep scene 5. Names ignore case and
    // spaces: "FORESTINSIDE" gives scene 1.
    const MomentCase cases[] = {
        {"30", sceneInterval(30.0), 30.0, false},
        {"67.74", 2, 67.74, false},
        {"0", 0, 0.0, false},
        {"187.9", SceneCount - 1, 187.9, false},
        {"branch II", 8, -1.0, false},
        {"FORESTINSIDE", 1, -1.0, false},
        {"188", 5, -1.0, true},
        {"-5", 5, -1.0, true},
        {"1e2", 5, -1.0, true},
        {"inf", 5, -1.0, true},
        {"0x10", 5, -1.0, true},
        {"30s", 5, -1.0, true},
        {".", 5, -1.0, true},
        {"", 5, -1.0, true},
    };
    for (const MomentCase &moment : cases) {
        SCOPED_TRACE(moment.text);
        // The choice is set back to 5 before every case, so that each case is independent of the
        // one before it.
        settingsWindowProc(settingsAction(SceneBoxId, 5));  // the visitor's own choice
        // The box's selection is written directly, so that the selection check below tells whether
        // chooseStartMoment moved the box itself.
        fakePlatform.comboSelections[SceneBoxId] = 5;
        // The rejection message goes to stdout, so stdout is captured around the call to check for
        // it.
        testing::internal::CaptureStdout();
        chooseStartMoment(moment.text);
        std::string log = testing::internal::GetCapturedStdout();
        EXPECT_EQ(demoSettings.startScene, moment.scene);
        EXPECT_EQ(demoSettings.startTime, moment.time);
        EXPECT_EQ(fakePlatform.comboSelections[SceneBoxId], moment.scene);
        EXPECT_EQ(log.find("neither a time within the demo nor a scene") != std::string::npos,
                  moment.logged)
            << log;
    }
    // After a time has been chosen, picking a scene in the box must clear the time back to -1 and
    // start at that scene.
    chooseStartMoment("100");
    settingsWindowProc(settingsAction(SceneBoxId, 3));
    EXPECT_EQ(demoSettings.startScene, 3);
    EXPECT_EQ(demoSettings.startTime, -1.0);
}

TEST_F(SettingsTest, MuteTogglesAndChecksTheBox) {
    // A checkbox action carries no item, so -1 is passed. Each action flips muted and writes the
    // new state into the box.
    settingsWindowProc(settingsAction(MuteBoxId, -1));
    EXPECT_EQ(demoSettings.muted, 1);
    EXPECT_EQ(fakePlatform.checkBoxes[MuteBoxId], 1);
    settingsWindowProc(settingsAction(MuteBoxId, -1));
    EXPECT_EQ(demoSettings.muted, 0);
    EXPECT_EQ(fakePlatform.checkBoxes[MuteBoxId], 0);
}

TEST_F(SettingsTest, StartButtonEndsTheWindowAndDialogReturns) {
    // runSettingsDialog delivers the queued actions in order. The start button comes last, so the
    // settings it ends on are the scene and mute changes made before it.
    fakePlatform.settingsActions = {settingsAction(SceneBoxId, 2), settingsAction(MuteBoxId, -1),
                                    settingsAction(StartButtonId, -1)};
    runSettingsDialog(nullptr);
    // Ending the window must be the final platform call that the dialog makes.
    EXPECT_EQ(fakePlatform.calls.back(), "platformEndSettingsWindow");
    EXPECT_EQ(demoSettings.startScene, 2);
    EXPECT_EQ(demoSettings.muted, 1);
}

TEST_F(SettingsTest, UnknownControlChangesNothing) {
    // Id 42 belongs to no control, and 0 is the labels' id. Neither may change settings or call
    // the platform.
    settingsWindowProc(settingsAction(42, 3));
    settingsWindowProc(settingsAction(0, 3));
    DemoSettings defaults;
    EXPECT_EQ(demoSettings.fsaa, defaults.fsaa);
    EXPECT_EQ(demoSettings.startScene, defaults.startScene);
    EXPECT_EQ(demoSettings.muted, defaults.muted);
    // This holds only because SetUp cleared the calls made while the modes were enumerated.
    EXPECT_TRUE(fakePlatform.calls.empty());
}

TEST_F(SettingsTest, ClosingTheWindowExitsWithZeroAndPrintsNothing) {
    // The message is zero-initialised, so every field except kind is empty.
    PlatformMessage close = {};
    close.kind = MessageClose;
    testing::internal::CaptureStdout();
    // Closing the window must end the process with status 0 as a death test, rather than return.
    // The capture expects no summary to be printed on the way out.
    EXPECT_EXIT(settingsWindowProc(close), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

struct SummaryCase {
    int muted, width, height, fsaa;
    const char *expected;
};

// This is a plain TEST without the fixture, so nothing resets the fake platform. Only demoSettings
// is set per case.
TEST(SettingsSummary, PrintsTheFourLines) {
    const SummaryCase cases[] = {
        {0, 1280, 720, 36,
         "Rendering Demo with:\nSound playing\nResolution: 1280 * 720\nFSAA: 36*\n"},
        {1, 1920, 1080, 1,
         "Rendering Demo with:\nSound muted\nResolution: 1920 * 1080\nFSAA: 1*\n"},
    };
    for (const SummaryCase &summary : cases) {
        // The settings are reset for each case, so that fields the case leaves unset do not keep
        // the previous case's values.
        demoSettings = DemoSettings();
        demoSettings.muted = summary.muted;
        demoSettings.width = summary.width;
        demoSettings.height = summary.height;
        demoSettings.fsaa = summary.fsaa;
        testing::internal::CaptureStdout();
        printSettingsSummary();
        // The expected format is a header line, then "Sound playing" or "Sound muted", then
        // "Resolution: w * h", then "FSAA: n*", each ending in a newline.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), summary.expected);
    }
}

}  // namespace
