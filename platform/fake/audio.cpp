// Fake audio device: its position is whatever the test sets.
#include "platform/fake/fake.h"

int platformAudioOpen(int, int) {
    fakePlatform.calls.push_back("platformAudioOpen");
    return fakePlatform.audioOpenResult;
}

void platformAudioReset() {
    fakePlatform.calls.push_back("platformAudioReset");
    fakePlatform.audioPosition = 0;
}

void platformAudioWrite(const int16_t *samples, uint32_t frames) {
    fakePlatform.calls.push_back("platformAudioWrite");
    fakePlatform.audioSamples = samples;
    fakePlatform.audioFrames = frames;
}

uint32_t platformAudioPosition() { return fakePlatform.audioPosition; }

void platformAudioPause() {
    fakePlatform.calls.push_back("platformAudioPause");
    fakePlatform.audioPaused = 1;
}

void platformAudioRestart() {
    fakePlatform.calls.push_back("platformAudioRestart");
    fakePlatform.audioPaused = 0;
}
