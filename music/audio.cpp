// The audio output and the demo clock. Playback starts once per seek with one
// buffer covering the rest of the song; the clock is the device's position, so
// picture and sound stay locked and pausing the sound stops the picture.
// Without a sound device a monotonic wall clock stands in for the device's
// position, with the same seek, pause and end behaviour.
#include "music/audio.h"

#include <chrono>
#include <cstdint>

#include "base/constants.h"
#include "base/log.h"
#include "music/sfxrenderer.h"
#include "platform/platform.h"

DemoClock demoClock = {0.0, 0.0, DemoLength};
int paused = 0;

enum AudioState { AudioClosed, AudioOnDevice, AudioOnWallClock };

static struct {
    AudioState state;
    // Wall clock in place of a device: the frames "played" are the time it has run.
    bool wallPlaying;
    bool wallPaused;
    std::chrono::steady_clock::time_point wallResumed;
    double wallFramesBeforeResume;  // sample frames
    uint32_t wallBufferFrames;      // sample frames queued at the seek
} audio;

// Sample frames played on the wall clock, stopping at the end of the queued buffer
// as a device does.
static uint32_t wallClockPosition() {
    if (!audio.wallPlaying) return 0;
    double frames = audio.wallFramesBeforeResume;
    if (!audio.wallPaused)
        frames +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - audio.wallResumed)
                .count() *
            SampleRate;
    return frames < audio.wallBufferFrames ? (uint32_t)frames : audio.wallBufferFrames;
}

int openWaveOut() {
    int result = platformAudioOpen(SampleRate, ChannelCount);
    if (result == 0) {
        audio.state = AudioOnDevice;
    } else {
        audio.state = AudioOnWallClock;
        logPrintf(
            "    No sound device could be opened (error %d): playing silently on the wall clock.\n",
            result);
    }
    demoClock.startOffset = 0.0;
    demoClock.currentTime = 0.0;
    demoClock.endTime = DemoLength;
    return result;
}

void seekAudio(double start, double end) {
    if (audio.state == AudioOnDevice) platformAudioReset();
    audio.wallPlaying = false;
    demoClock.endTime = end;
    demoClock.startOffset = start;

    // The first frame, clamped so that the buffer handed over never leaves the song.
    double first = SampleRate * start;
    int frame = 0;
    if (first > totalFrames - 1)
        frame = totalFrames - 1;
    else if (first > 0)
        frame = (int)first;
    if (frame < 0) frame = 0;  // a song of no frames at all
    uint32_t frames = (uint32_t)(totalFrames - frame);

    if (audio.state == AudioOnDevice) {
        platformAudioWrite(sampleBuffer + 2 * (size_t)frame, frames);
    } else if (audio.state == AudioOnWallClock) {
        audio.wallPlaying = true;
        audio.wallPaused = false;
        audio.wallFramesBeforeResume = 0.0;
        audio.wallResumed = std::chrono::steady_clock::now();
        audio.wallBufferFrames = frames;
    }
}

double readDemoClock() {
    uint32_t position =
        audio.state == AudioOnDevice ? platformAudioPosition() : wallClockPosition();
    // Widened as unsigned: read as signed, then 2^32 added back when the top bit is set.
    static const double widening[2] = {0.0, 4294967296.0};
    double frames = (double)(int32_t)position + widening[position >> 31];
    return frames * 2.2675736961451248e-05 + demoClock.startOffset;
}

void pauseAudio() {
    if (audio.state == AudioOnDevice) platformAudioPause();
    if (audio.state == AudioOnWallClock && audio.wallPlaying && !audio.wallPaused) {
        audio.wallFramesBeforeResume = wallClockPosition();
        audio.wallPaused = true;
    }
}

void resumeAudio() {
    if (audio.state == AudioOnDevice) platformAudioRestart();
    if (audio.state == AudioOnWallClock && audio.wallPlaying && audio.wallPaused) {
        audio.wallResumed = std::chrono::steady_clock::now();
        audio.wallPaused = false;
    }
}

void togglePause() {
    paused = paused == 0 ? 1 : 0;
    if (paused == 1)
        pauseAudio();
    else
        resumeAudio();
}
