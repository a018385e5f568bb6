// The start-up order and its failures, against the fake system.
#include <gtest/gtest.h>

#include "launcher/demowindow.h"
#include "launcher/displaymodes.h"
#include "launcher/entry.h"
#include "launcher/settingswindow.h"
#include "platform/fake/fake.h"

namespace {

PlatformMessage command(int controlId, int selection) {
    PlatformMessage message = {};
    message.kind = MessageCommand;
    message.controlId = controlId;
    message.selection = selection;
    return message;
}

class EntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetFakePlatform();
        demoSettings = DemoSettings();
        displayModeList = DisplayModeList();
    }
};

TEST_F(EntryTest, NoDisplayEndsWithOneClearLineAndCodeOne) {
    fakePlatform.displayProblem = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    testing::internal::CaptureStdout();
    EXPECT_EXIT(demoEntry(nullptr), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Lumenfalls cannot start: no display (neither DISPLAY nor WAYLAND_DISPLAY is set)\n");
}

TEST_F(EntryTest, NoDisplayModeEndsWithCodeOne) {
    testing::internal::CaptureStdout();
    EXPECT_EXIT(demoEntry(nullptr), ::testing::ExitedWithCode(1), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Lumenfalls cannot start: the system reports no display mode\n");
}

// The fake offers no GL context: start-up reaches the demo window and stops with a
// message on a line of its own after the version texts, which have no line break.
TEST_F(EntryTest, RunsTheStepsInOrderThenStopsWithoutGl) {
    fakePlatform.modes = {{1920, 1080, 60}, {1280, 720, 60}, {1024, 768, 75}};
    fakePlatform.settingsActions = {command(ResolutionBoxId, 2), command(FsaaBoxId, 1),
                                    command(StartButtonId, -1)};
    testing::internal::CaptureStdout();
    EXPECT_EXIT(demoEntry(nullptr), ::testing::ExitedWithCode(1), "");
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("Rendering Demo with:\nSound playing\nResolution: 1024 * 768\nFSAA: 4*\n"),
              0u)
        << log;
    EXPECT_NE(log.find("\nLumenfalls cannot start: it needs an OpenGL context"), std::string::npos)
        << log;
}

TEST_F(EntryTest, OpensTheDemoWindowWithTheChosenMode) {
    fakePlatform.modes = {{1920, 1080, 60}, {1280, 720, 60}, {1024, 768, 75}};
    fakePlatform.settingsActions = {command(ResolutionBoxId, 2), command(StartButtonId, -1)};
    // Run the steps up to the window by hand: the GL check would end the process.
    enumerateDisplayModes();
    runSettingsDialog(nullptr);
    demoSettings.width = displayModeList.widths[demoSettings.modeIndex];
    demoSettings.height = displayModeList.heights[demoSettings.modeIndex];
    createDemoWindow(nullptr);
    EXPECT_EQ(fakePlatform.demoWindow.title, ":: Velomir :: GO - MAKE A DEMO ::");
    EXPECT_EQ(fakePlatform.demoWindow.width, 1024);
    EXPECT_EQ(fakePlatform.demoWindow.height, 768);
    EXPECT_EQ(fakePlatform.demoWindow.refreshRate, 75);
}

}  // namespace
