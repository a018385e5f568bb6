// Audio output: pause and resume of the playback that drives the demo clock.
#pragma once

// Flag flipped by the Space key: 1 while playback is paused.
extern int paused;

// Flips paused; the device follows once the soundtrack plays.
void togglePause();
