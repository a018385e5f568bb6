// The start-up loading sequence: every step of the start-up in order (every shader
// compiled and linked, the font uploaded, the song rendered, then the audio device and
// the MIDI controllers), behind the loading screen that advances as they go.
#pragma once

// Progress shown by the loading screen, 0 to 0.75. Single precision on purpose: the
// steps add to it in float (and some in double, rounded back), as the screen sees it.
extern float loadingProgress;

// Runs every start-up step in order, drawing the loading screen as each table row says.
void runLoadingSequence();

// Draws one loading-screen frame with the current progress and pumps the window's
// messages, so the exit keys work during loading.
void drawLoadingBar();
