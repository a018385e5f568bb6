// Headless audio: no sound device. The open fails as wave-out does without one, so the
// shared code plays silently on its wall clock.
#include "platform/platform.h"

// In the numbering of the wave-out errors, so that the log reads alike.
static const int audioErrorBadDeviceId = 2;

int platformAudioOpen(int, int) { return audioErrorBadDeviceId; }
void platformAudioReset() {}
void platformAudioWrite(const int16_t *, uint32_t) {}
uint32_t platformAudioPosition() { return 0; }
void platformAudioPause() {}
void platformAudioRestart() {}
