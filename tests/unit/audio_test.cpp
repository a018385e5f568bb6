// The audio output and the demo clock against the fake device: the seek's first
// frame and buffer, the unsigned widening of the position, pause and resume, and
// the silent wall clock that stands in when no device opens.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "music/audio.h"
#include "music/sfxrenderer.h"
#include "platform/fake/fake.h"

namespace {

// The song at the default block size: 32 blocks of 512 x 512 frames.
std::vector<int16_t> song(2 * 8388608);

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetFakePlatform();
        paused = 0;
        sampleBuffer = song.data();
        totalFrames = 8388608;
        openWaveOut();
        fakePlatform.calls.clear();
    }
};

struct SeekCase {
    const char *name;
    double start;       // seconds
    size_t firstFrame;  // sample frames into the song
    uint32_t bytes;     // bytes handed to the device
};

class SeekTest : public AudioTest, public ::testing::WithParamInterface<SeekCase> {};

TEST_P(SeekTest, WritesTheRestOfTheSongFromTheClampedFirstFrame) {
    const SeekCase &seek = GetParam();
    seekAudio(seek.start, 188.0);
    EXPECT_EQ(fakePlatform.calls,
              (std::vector<std::string>{"platformAudioReset", "platformAudioWrite"}));
    EXPECT_EQ(fakePlatform.audioSamples, song.data() + 2 * seek.firstFrame);
    EXPECT_EQ(fakePlatform.audioFrames * 4, seek.bytes);
    EXPECT_EQ(demoClock.startOffset, seek.start);
    EXPECT_EQ(demoClock.endTime, 188.0);
}

INSTANTIATE_TEST_SUITE_P(
    Seeks, SeekTest,
    ::testing::Values(SeekCase{"start", 0.0, 0, 33554432},
                      SeekCase{"forestInside", 30.959999084472656, 1365335, 28093092},
                      SeekCase{"beforeTheStart", -1.0, 0, 33554432},
                      SeekCase{"pastTheEnd", 500.0, 8388607, 4}),
    [](const ::testing::TestParamInfo<SeekCase> &param) { return param.param.name; });

TEST_F(AudioTest, ClockIsStartPlusPlayedFramesOver44100) {
    EXPECT_EQ(readDemoClock(), 0.0);  // opened, not yet seeked
    seekAudio(67.73999786376953, 188.0);
    fakePlatform.audioPosition = 44100;
    EXPECT_EQ(readDemoClock(), 68.73999786376953);
    seekAudio(-1.0, 188.0);
    fakePlatform.audioPosition = 22050;
    EXPECT_EQ(readDemoClock(), -1.0 + 22050 * 2.2675736961451248e-05);
}

TEST_F(AudioTest, PositionWithTheTopBitSetWidensAsUnsigned) {
    seekAudio(0.0, 188.0);
    fakePlatform.audioPosition = 2147483648u;
    EXPECT_EQ(readDemoClock(), 2147483648.0 * 2.2675736961451248e-05);
    fakePlatform.audioPosition = 4294967295u;
    EXPECT_EQ(readDemoClock(), 4294967295.0 * 2.2675736961451248e-05);
}

TEST_F(AudioTest, SpaceTogglesPauseOnTheDevice) {
    seekAudio(0.0, 188.0);
    fakePlatform.calls.clear();
    togglePause();
    togglePause();
    EXPECT_EQ(fakePlatform.calls,
              (std::vector<std::string>{"platformAudioPause", "platformAudioRestart"}));
    EXPECT_EQ(paused, 0);
}

// Space during loading only flips the flag: there is no device yet. Playback then
// starts anyway, so the next Space resumes the running device and the one after pauses.
// "No device yet" is the state of a fresh process, so the steps run in one: the
// threadsafe death-test style starts this program anew for them, whatever ran before.
TEST(AudioBeforeTheDevice, SpaceDuringLoadingOnlyFlipsTheFlag) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto steps = [] {
        resetFakePlatform();
        paused = 0;
        togglePause();
        if (paused != 1 || !fakePlatform.calls.empty()) {
            fprintf(stderr, "Space before the device: paused %d, %zu calls to the device\n", paused,
                    fakePlatform.calls.size());
            exit(1);
        }
        sampleBuffer = song.data();
        totalFrames = 8388608;
        openWaveOut();
        seekAudio(0.0, 188.0);
        fakePlatform.calls.clear();
        togglePause();
        togglePause();
        if (fakePlatform.calls !=
            std::vector<std::string>{"platformAudioRestart", "platformAudioPause"}) {
            fprintf(stderr, "Space after the seek did not resume, then pause, the device\n");
            exit(1);
        }
        exit(0);
    };
    EXPECT_EXIT(steps(), ::testing::ExitedWithCode(0), "");
}

class WallClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetFakePlatform();
        paused = 0;
        sampleBuffer = song.data();
        totalFrames = 8388608;
        fakePlatform.audioOpenResult = 2;  // no device
    }
};

TEST_F(WallClockTest, NoDeviceLogsOneLineAndTheClockRunsFromTheSeek) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(openWaveOut(), 2);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(
        log,
        "    No sound device could be opened (error 2): playing silently on the wall clock.\n");
    EXPECT_EQ(readDemoClock(), 0.0);
    seekAudio(123.2699966430664, 188.0);
    double first = readDemoClock();
    EXPECT_GE(first, 123.2699966430664);
    // It advances: wait until it has, failing only if it never does.
    double later = first;
    for (int i = 0; i < 200 && later <= first; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        later = readDemoClock();
    }
    EXPECT_GT(later, first);
    EXPECT_TRUE(fakePlatform.audioSamples == nullptr);  // nothing is handed to a device
}

TEST_F(WallClockTest, PauseFreezesItAndResumeGoesOnFromThere) {
    openWaveOut();
    seekAudio(10.0, 188.0);
    togglePause();
    double frozen = readDemoClock();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(readDemoClock(), frozen);
    togglePause();
    double resumed = readDemoClock();
    EXPECT_GE(resumed, frozen);
    EXPECT_LT(resumed, frozen + 0.25);  // it goes on from there, without the 0.3 s paused
}

TEST_F(WallClockTest, StopsAtTheEndOfTheSongLikeADevice) {
    openWaveOut();
    seekAudio(500.0, 188.0);  // one frame left to play
    double last = 0.0;
    for (int i = 0; i < 200; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        last = readDemoClock();
    }
    EXPECT_EQ(last, 500.0 + 1 * 2.2675736961451248e-05);
}

}  // namespace
