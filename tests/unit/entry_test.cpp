// demoEntry against the fake system, each start-up in a death test because the fake always
// ends it: the steps in order (console, display, display modes, settings window, summary,
// demo window, GL context, entry points, cursor, loading) with the log between them, and
// every failure that stops the start-up with one line and exit code 1.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "base/settings.h"
#include "launcher/displaymodes.h"
#include "launcher/settingswindow.h"
#include "platform/fake/fake.h"
#include "platform/platform.h"

namespace {

// The steps of a traced start-up: each call of shared code into the fake system, and each
// stretch of log between two calls as "log: " and its text. Calls of one function in a row
// (the display-mode queries, the entry-point fetches) make one step, named by the function.
std::vector<std::string> stepsOf(const std::string &output) {
    const std::string open = "[fake: ";
    std::vector<std::string> steps;
    std::string lastFunction;
    size_t at = 0;
    while (at < output.size()) {
        size_t marker = output.find(open, at);
        size_t end = marker == std::string::npos ? marker : output.find(']', marker);
        if (marker != at || end == std::string::npos) {
            steps.push_back("log: " +
                            output.substr(at, end == std::string::npos ? end : marker - at));
            lastFunction.clear();
            if (end == std::string::npos) break;
        }
        std::string call = output.substr(marker + open.size(), end - marker - open.size());
        std::string function = call.substr(0, call.find(' '));
        if (function == lastFunction)
            steps.back() = function;
        else
            steps.push_back(call);
        lastFunction = function;
        at = end + 1;
    }
    return steps;
}

std::vector<std::string> joined(std::vector<std::string> first,
                                const std::vector<std::string> &then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// The end of a start-up that fatalError stops: its line (on a line of its own after a log
// text without a line break), the same text shown to the user, exit code 1.
std::vector<std::string> stopsWith(const std::string &reason, bool afterOpenLine) {
    std::string message = "Lumenfalls cannot start: " + reason;
    return {"log: " + std::string(afterOpenLine ? "\n" : "") + message + "\n",
            "platformShowError " + message, "platformExitProcess 1"};
}

// Up to the GL context, with three display modes and the user choosing the third mode and
// 4x anti-aliasing: the settings window runs on the enumerated modes and the summary
// stands between it and the demo window, which opens in the chosen mode.
const std::vector<std::string> upToTheGlContext = {
    "platformOpenConsole",
    "platformOpenDisplay",
    "platformEnumDisplayMode",
    "platformDefaultDisplayMode",
    "platformRunSettingsWindow",
    "platformEndSettingsWindow",
    "log: Rendering Demo with:\nSound playing\nResolution: 1024 * 768\nFSAA: 4*\n",
    "platformCreateDemoWindow \":: Velomir :: GO - MAKE A DEMO ::\" 1024 x 768 at 75 Hz",
    "platformCreateGlContext",
};

const std::vector<PlatformDisplayMode> threeModes = {
    {1920, 1080, 60}, {1280, 720, 60}, {1024, 768, 75}};

struct EntryCase {
    const char *name;
    const char *displayProblem;
    std::vector<PlatformDisplayMode> modes;
    const char *glVersion;  // null: no GL context can be made
    const char *glslVersion;
    std::vector<std::string> glMissingEntryPoints;
    int exitCode;
    std::vector<std::string> steps;
};

// Failure messages name the case rather than dump its bytes.
void PrintTo(const EntryCase &entry, std::ostream *out) { *out << entry.name; }

class EntryTest : public ::testing::TestWithParam<EntryCase> {
protected:
    void SetUp() override {
        resetFakePlatform();
        demoSettings = DemoSettings();
        displayModeList = DisplayModeList();
    }
};

TEST_P(EntryTest, RunsTheStepsInOrderUntilItStops) {
    const EntryCase &entry = GetParam();
    fakePlatform.displayProblem = entry.displayProblem;
    fakePlatform.modes = entry.modes;
    fakePlatform.settingsActions = {settingsAction(ResolutionBoxId, 2),
                                    settingsAction(FsaaBoxId, 1),
                                    settingsAction(StartButtonId, -1)};
    fakePlatform.glVersion = entry.glVersion;
    fakePlatform.glslVersion = entry.glslVersion;
    fakePlatform.glMissingEntryPoints = entry.glMissingEntryPoints;
    // The child writes its calls into the log it shares with the parent.
    fakePlatform.trace = stdout;
    testing::internal::CaptureStdout();
    EXPECT_EXIT(demoEntry(nullptr, 0, nullptr), ::testing::ExitedWithCode(entry.exitCode), "");
    std::string output = testing::internal::GetCapturedStdout();
    fakePlatform.trace = nullptr;
    EXPECT_EQ(stepsOf(output), entry.steps) << output;
}

INSTANTIATE_TEST_SUITE_P(
    StartUps, EntryTest,
    ::testing::Values(
        EntryCase{
            "NoDisplay",
            "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)",
            threeModes,
            nullptr,
            nullptr,
            {},
            1,
            joined({"platformOpenConsole", "platformOpenDisplay"},
                   stopsWith("no display (neither DISPLAY nor WAYLAND_DISPLAY is set)", false))},
        EntryCase{"NoDisplayMode",
                  nullptr,
                  {},
                  nullptr,
                  nullptr,
                  {},
                  1,
                  joined({"platformOpenConsole", "platformOpenDisplay", "platformEnumDisplayMode",
                          "platformDefaultDisplayMode"},
                         stopsWith("the system reports no display mode", false))},
        EntryCase{"NoGlContext",
                  nullptr,
                  threeModes,
                  nullptr,
                  nullptr,
                  {},
                  1,
                  joined(upToTheGlContext,
                         joined({"log: OpenGL version (none)GLSL version   (none)",
                                 "platformGetGlProcAddress"},
                                stopsWith("it needs an OpenGL context (none could be created on "
                                          "this display)",
                                          true)))},
        EntryCase{"OpenGl21",
                  nullptr,
                  threeModes,
                  "2.1 Mesa 22.3.6",
                  "1.20",
                  {},
                  1,
                  joined(upToTheGlContext,
                         joined({"log: OpenGL version 2.1 Mesa 22.3.6GLSL version   1.20",
                                 "platformGetGlProcAddress"},
                                stopsWith("it needs OpenGL 3.0 with framebuffer objects and GLSL "
                                          "1.30; this system offers OpenGL 2.1 Mesa 22.3.6 with "
                                          "GLSL 1.20",
                                          true)))},
        EntryCase{"MissingEntryPoint",
                  nullptr,
                  threeModes,
                  "3.0 Mesa 22.3.6",
                  "1.30",
                  {"glGenFramebuffers"},
                  1,
                  joined(upToTheGlContext,
                         joined({"log: OpenGL version 3.0 Mesa 22.3.6GLSL version   1.30",
                                 "platformGetGlProcAddress"},
                                stopsWith("it needs the OpenGL function glGenFramebuffers, which "
                                          "this OpenGL (3.0 Mesa 22.3.6) does not offer",
                                          true)))},
        // With everything it needs, the start-up hides the cursor and begins the loading
        // sequence, whose first GL call ends the fake.
        EntryCase{
            "WholeGlHidesTheCursorAndStartsLoading",
            nullptr,
            threeModes,
            "4.5 (Compatibility Profile) Mesa 22.3.6",
            "4.50",
            {},
            fakeGlCallExitCode,
            joined(upToTheGlContext, {"log: OpenGL version 4.5 (Compatibility Profile) Mesa 22.3.6"
                                      "GLSL version   4.50",
                                      "platformGetGlProcAddress", "platformShowCursor 0",
                                      "log: ++++ Creating Loading bar.\n", "a GL entry point"})}),
    [](const ::testing::TestParamInfo<EntryCase> &param) { return param.param.name; });

}  // namespace
