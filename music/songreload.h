// The song rendered again while the demo plays, for the makers' mode: after a new score
// image (or a new music shader) only the blocks where a change can be heard are rendered,
// a few rows of one block a frame into a buffer of their own, and each replaces the
// playing samples at a block boundary that the audio device is not reading.
#pragma once

#include "base/gl.h"

// Seconds beyond the playhead that the audio device may have read from the sample buffer,
// and that the main thread may take from reading the clock to the writes: no block is
// written there. Linux (SDL): the derived position lies one 1024-frame buffer behind what
// the callback has copied, and the next callback copies one more (46 ms); Windows
// (wave-out): the driver copies ahead of the position into the mixer, tens of
// milliseconds. The web page copies the whole buffer at the write, so a change is heard
// there only after the next seek.
constexpr double ReloadReadAhead = 0.25;

// Seconds of drawing that one step takes at the least: a frame's share at 60 frames a
// second, so that the picture goes on while the song is rendered again.
constexpr double ReloadStepBudget = 0.008;

// Starts rendering the song again for the score image newImage (the layout of
// score_format.h; copied) and, when musicProgram is not 0, with that newly linked music
// shader program (not deleted here; it renders every later reload too); 0 keeps the
// program in use. A new shader reaches every block, a new score the blocks that
// scoreChangeBeats finds against the score rendered last (at first the loading's,
// sfxScoreImage). A reload still running is taken over: its blocks not yet written are
// rendered again for the new score. After the loading only.
void startSongReload(const unsigned char *newImage, GLuint musicProgram);

// Once a frame, with playhead the song's time now (seconds; read from the clock just
// before the call, as readDemoClock gives it): writes the blocks rendered that can be
// written, draws rows of the block needed first for budget seconds, and writes again.
// When the last block is written the log says "Song reloaded: K of N blocks rendered in
// S s". Leaves the GL state it changed (framebuffer, viewport, program, texture unit 0)
// as it found it. Does nothing while no reload is busy. With stopped (the demo paused:
// the device reads nothing until it is sought again), every block may be written, the
// one the playhead is in too; true then when a write reached samples that the device may
// have taken before it stopped, so that the caller seeks it afresh to the playhead.
bool stepSongReload(double playhead, double budget = ReloadStepBudget, bool stopped = false);

// Whether blocks are still to be rendered or written, or faded edges to be put back.
bool songReloadBusy();
