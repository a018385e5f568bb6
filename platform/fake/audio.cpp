// Fake audio device: its position is whatever the test sets.
#include "platform/fake/fake.h"

// Ignores the rate and channels and returns the scripted result, so a test decides whether the
// open fails.
int platformAudioOpen(int, int) {
    recordFakeCall("platformAudioOpen");
    return fakePlatform.audioOpenResult;
}

void platformAudioReset() {
    recordFakeCall("platformAudioReset");
    fakePlatform.audioPosition = 0;
}

void platformAudioWrite(const int16_t *samples, uint32_t frames) {
    recordFakeCall("platformAudioWrite");
    // Keeps the caller's pointer and length, so a test can check which buffer was handed over.
    fakePlatform.audioSamples = samples;
    fakePlatform.audioFrames = frames;
}

uint32_t platformAudioPosition() { return fakePlatform.audioPosition; }

void platformAudioPause() {
    recordFakeCall("platformAudioPause");
    fakePlatform.audioPaused = 1;
}

void platformAudioRestart() {
    recordFakeCall("platformAudioRestart");
    fakePlatform.audioPaused = 0;
}
