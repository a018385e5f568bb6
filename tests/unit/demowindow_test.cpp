// The demo window's keys and the swap with its message pump.
#include <gtest/gtest.h>

#include "launcher/demowindow.h"
#include "music/audio.h"
#include "platform/fake/fake.h"

namespace {

// The message starts zeroed, so every field apart from kind and key is 0 in each test.
PlatformMessage keyDown(PlatformKey key) {
    PlatformMessage message = {};
    message.kind = MessageKeyDown;
    message.key = key;
    return message;
}

// showDebugInfo and paused are globals that persist between tests, so each test starts with both
// cleared and a fresh fake platform.
class DemoWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetFakePlatform();
        showDebugInfo = 0;
        paused = 0;
    }
};

TEST_F(DemoWindowTest, EnterTogglesTheDebugDisplayAndRepeatsToggleAgain) {
    // A held key arrives as one press and its auto-repeats, each a key-down.
    const int expected[] = {1, 0, 1, 0, 1};
    for (int state : expected) {
        demoWindowProc(keyDown(KeyReturn));
        EXPECT_EQ(showDebugInfo, state);
    }
    EXPECT_EQ(paused, 0);
}

TEST_F(DemoWindowTest, SpaceTogglesPause) {
    demoWindowProc(keyDown(KeySpace));
    EXPECT_EQ(paused, 1);
    demoWindowProc(keyDown(KeySpace));
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(showDebugInfo, 0);
}

TEST_F(DemoWindowTest, OtherKeysDoNothing) {
    demoWindowProc(keyDown(KeyOther));
    EXPECT_EQ(showDebugInfo, 0);
    EXPECT_EQ(paused, 0);
}

// Each exit runs in a death-test child process, so all three exits can be checked in one test.
TEST_F(DemoWindowTest, EscapeRightButtonAndCloseExitWithZero) {
    PlatformMessage rightButton = {};
    rightButton.kind = MessageRightButtonDown;
    PlatformMessage close = {};
    close.kind = MessageClose;
    EXPECT_EXIT(demoWindowProc(keyDown(KeyEscape)), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(demoWindowProc(rightButton), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(demoWindowProc(close), ::testing::ExitedWithCode(0), "");
}

// A single swapAndPoll swaps once and passes both queued key-downs to the window, which toggles
// both flags; with quitAfterPumps at 1 the second call still swaps, then returns 0 on the quit
// message.
TEST_F(DemoWindowTest, SwapAndPollSwapsThenHandsEventsToTheWindow) {
    fakePlatform.demoEvents = {keyDown(KeyReturn), keyDown(KeySpace)};
    fakePlatform.quitAfterPumps = 1;
    EXPECT_EQ(swapAndPoll(), 1);
    EXPECT_EQ(fakePlatform.swaps, 1);
    EXPECT_EQ(showDebugInfo, 1);
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(swapAndPoll(), 0);  // the quit message
    EXPECT_EQ(fakePlatform.swaps, 2);
}

}  // namespace
