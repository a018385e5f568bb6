// The Linux audio backend on SDL's own dummy and disk drivers, which pace playback in
// real time without a sound card: position, pause, reset, and the bytes played.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace {

const int sampleRate = 44100;  // sample frames per second
const int channels = 2;

// Restarts SDL's audio subsystem on the named driver, so that every test runs on the
// driver it means whatever the environment says (never a real card, never ALSA's
// unpaced null device).
void useAudioDriver(const char *driver) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    setenv("SDL_AUDIODRIVER", driver, 1);
}

// Stereo frames that are never silent, so that where they start is plain in a recording.
std::vector<int16_t> recognisablePattern(uint32_t frames) {
    std::vector<int16_t> samples(2 * (size_t)frames);
    for (uint32_t i = 0; i < frames; i++) {
        samples[2 * i] = (int16_t)(1 + i % 30000);
        samples[2 * i + 1] = (int16_t) - (1 + (7 * i) % 30000);
    }
    return samples;
}

void sleepSeconds(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// Reads the position until it passes target, checking every reading against the last
// one and against the buffer's end. Gives up after 5 s of wall time, so the waiting
// says nothing about speed; it only fails when the position stops growing.
uint32_t waitForPositionBeyond(uint32_t target, uint32_t &last, uint32_t frames) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        uint32_t position = platformAudioPosition();
        EXPECT_GE(position, last) << "the position went backwards";
        EXPECT_LE(position, frames) << "the position passed the end of the buffer";
        last = position;
        if (position > target) return position;
        sleepSeconds(0.002);
    }
    ADD_FAILURE() << "the position never passed " << target << " sample frames, stuck at " << last;
    return last;
}

class LinuxAudio : public testing::Test {
protected:
    void SetUp() override {
        useAudioDriver("dummy");
        ASSERT_EQ(platformAudioOpen(sampleRate, channels), 0) << SDL_GetError();
    }
    void TearDown() override { platformAudioReset(); }

    std::vector<int16_t> song = recognisablePattern(10 * sampleRate);  // 10 s
    uint32_t songFrames = 10 * sampleRate;
};

TEST_F(LinuxAudio, PositionFollowsPlaybackAndStaysAtTheEndOfTheBuffer) {
    EXPECT_EQ(platformAudioPosition(), 0u);
    sleepSeconds(0.1);
    EXPECT_EQ(platformAudioPosition(), 0u) << "the position moved before anything was written";

    // Half a second, so that it plays out within the test.
    const uint32_t frames = sampleRate / 2;
    auto written = std::chrono::steady_clock::now();
    platformAudioWrite(song.data(), frames);
    uint32_t last = 0;
    uint32_t early = waitForPositionBeyond(4410, last, frames);
    double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - written).count();
    // A driver that does not pace (ALSA's null device) runs far ahead of the wall clock;
    // a slow machine can only make the position lag.
    EXPECT_LE(early, (wallSeconds + 0.25) * sampleRate) << "the position runs ahead of real time";

    waitForPositionBeyond(frames - 1, last, frames);
    EXPECT_EQ(last, frames);
    sleepSeconds(0.1);
    EXPECT_EQ(platformAudioPosition(), frames) << "the position must stop at the end of the buffer";
}

TEST_F(LinuxAudio, PauseFreezesThePositionAndRestartContinuesFromIt) {
    platformAudioWrite(song.data(), songFrames);
    uint32_t last = 0;
    waitForPositionBeyond(4410, last, songFrames);

    platformAudioPause();
    uint32_t frozen = platformAudioPosition();
    EXPECT_GE(frozen, last);
    sleepSeconds(0.1);
    EXPECT_EQ(platformAudioPosition(), frozen);
    platformAudioPause();  // a second pause changes nothing
    sleepSeconds(0.05);
    EXPECT_EQ(platformAudioPosition(), frozen);

    platformAudioRestart();
    last = frozen;
    waitForPositionBeyond(frozen + 4410, last, songFrames);
}

TEST_F(LinuxAudio, ResetStopsAtZeroUntilTheNextWrite) {
    platformAudioWrite(song.data(), songFrames);
    uint32_t last = 0;
    waitForPositionBeyond(4410, last, songFrames);

    platformAudioReset();
    EXPECT_EQ(platformAudioPosition(), 0u);
    sleepSeconds(0.1);
    EXPECT_EQ(platformAudioPosition(), 0u) << "the device went on playing after the reset";

    // A seek: the rest of the song from a later frame, counted again from 0.
    platformAudioWrite(song.data() + 2 * 44100, songFrames - 44100);
    last = 0;
    waitForPositionBeyond(4410, last, songFrames - 44100);
}

TEST_F(LinuxAudio, APausedDeviceQueuesWritesUntilRestart) {
    // Paused before the first write: the write queues the buffer without playing it.
    platformAudioPause();
    platformAudioWrite(song.data(), songFrames);
    sleepSeconds(0.3);
    EXPECT_EQ(platformAudioPosition(), 0u);
    platformAudioRestart();
    // Had the device played during the pause, the position would now be past 0.3 s
    // of sample frames; without that it is at most a little past the restart.
    EXPECT_LT(platformAudioPosition(), (uint32_t)sampleRate / 5)
        << "the buffer played while paused";
    uint32_t last = 0;
    waitForPositionBeyond(4410, last, songFrames);

    // A reset leaves the pause in force, so the next write queues again.
    platformAudioPause();
    platformAudioReset();
    platformAudioWrite(song.data(), songFrames);
    sleepSeconds(0.1);
    EXPECT_EQ(platformAudioPosition(), 0u);
    platformAudioRestart();
    last = 0;
    waitForPositionBeyond(4410, last, songFrames);
}

TEST(LinuxAudioDisk, TheDevicePlaysTheWrittenBytesInOrderThenSilence) {
    // The disk driver writes every byte it plays to this file.
    char path[] = "/tmp/lumenfalls-audio-XXXXXX";
    int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    close(descriptor);
    useAudioDriver("disk");
    setenv("SDL_DISKAUDIOFILE", path, 1);
    ASSERT_EQ(platformAudioOpen(sampleRate, channels), 0) << SDL_GetError();

    const uint32_t frames = sampleRate / 2;  // 0.5 s
    std::vector<int16_t> pattern = recognisablePattern(frames);
    platformAudioWrite(pattern.data(), frames);
    uint32_t last = 0;
    waitForPositionBeyond(frames - 1, last, frames);
    // Closing the device lets the driver finish its last buffer and close the file.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_DISKAUDIOFILE");

    std::vector<int16_t> played;
    FILE *file = fopen(path, "rb");
    ASSERT_NE(file, nullptr);
    int16_t sample;
    while (fread(&sample, sizeof sample, 1, file) == 1) played.push_back(sample);
    fclose(file);
    remove(path);

    // Silence while the device waited for the write, then the buffer, then silence.
    size_t start = 0;
    while (start < played.size() && played[start] == 0) start++;
    ASSERT_LT(start, played.size()) << "nothing but silence was played";
    EXPECT_EQ(start % 2, 0u) << "the buffer did not start on a frame";
    ASSERT_GE(played.size() - start, pattern.size()) << "the buffer was cut short";
    for (size_t i = 0; i < pattern.size(); i++)
        ASSERT_EQ(played[start + i], pattern[i]) << "at sample " << i;
    for (size_t i = start + pattern.size(); i < played.size(); i++)
        ASSERT_EQ(played[i], 0) << "not silent past the end, at sample " << i - start;
}

TEST(LinuxAudioNoDevice, OpenFailsAndTheDeviceStaysSilentAtZero) {
    useAudioDriver("nonexistent");
    EXPECT_NE(platformAudioOpen(sampleRate, channels), 0);
    std::vector<int16_t> pattern = recognisablePattern(4410);
    platformAudioWrite(pattern.data(), 4410);
    platformAudioPause();
    platformAudioRestart();
    sleepSeconds(0.05);
    EXPECT_EQ(platformAudioPosition(), 0u);
    platformAudioReset();
    EXPECT_EQ(platformAudioPosition(), 0u);
}

}  // namespace
