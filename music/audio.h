// Audio output and the demo clock: the whole song is handed to the device in one
// buffer, and the device's playback position is the time of every frame.
#pragma once

struct DemoClock {
    double startOffset;  // seconds: song time at which the current playback began
    double currentTime;  // seconds: the clock value of the current frame
    double endTime;      // seconds: song time at which the demo ends
};

extern DemoClock demoClock;

// Flag flipped by the Space key: 1 while playback is paused.
extern int paused;

// Opens the default audio device for 44100 Hz 16-bit stereo; the result of the open
// (0 on success). Without a device the demo runs silently on a wall clock.
int openWaveOut();

// Plays the sample buffer from song time start (seconds, clamped to the buffer)
// and makes end the time at which the demo ends.
void seekAudio(double start, double end);

// Song time in seconds: start offset + sample frames played since the seek / 44100.
double readDemoClock();

// Flips paused, then pauses or resumes the playback.
void togglePause();
void pauseAudio();
void resumeAudio();
