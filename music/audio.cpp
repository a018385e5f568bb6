// Pause state of the audio output. Until the soundtrack plays there is no device to
// pause, so the Space key only flips the flag.
#include "music/audio.h"

int paused = 0;

void togglePause() { paused = paused == 0 ? 1 : 0; }
