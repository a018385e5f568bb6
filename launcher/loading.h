// The start-up loading sequence: every shader compiled and linked, the font
// uploaded, the song rendered, behind the loading screen that advances after every
// step; then the audio device and the MIDI controllers.
#pragma once

// Progress shown by the loading screen, 0 to 0.75. Single precision on purpose: the
// steps add to it in float (and some in double, rounded back), as the screen sees it.
extern float loadingProgress;

// Seconds of the song that loading renders: the music blocks that overlap songRenderFrom
// to songRenderTo are drawn, the others stay silent. The whole song unless a test narrows it.
extern double songRenderFrom;
extern double songRenderTo;

// Runs every loading step in order, drawing the loading screen after each.
void runLoadingSequence();

// Draws one loading-screen frame with the current progress and pumps the window's
// messages, so the exit keys work during loading.
void drawLoadingBar();
