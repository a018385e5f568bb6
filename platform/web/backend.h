// What the files of the web backend share. Each file keeps the JavaScript of its part in
// EM_JS functions and its state in one object of the page's `lumenfalls` namespace
// (lumenfalls.display, .settings, .audio, .midi); index.html holds the page around them,
// and each part tells it how the part stops when the program ends (lumenfalls.page.onEnd).
#pragma once

// Each part's work inside the click on "Offend!" (or Enter in the settings window), which
// the browser counts as the user's gesture: full screen (display.cpp), the audio context
// (audio.cpp), the request for MIDI access (midi.cpp). Called by main before the demo
// starts; the settings window announces the click to all three. JavaScript functions, so
// of C linkage.
extern "C" {
void webDisplayListenForStart();
void webAudioListenForStart();
void webMidiListenForStart();
}

// Loading is over: the swaps from now on are the demo's (display.cpp). Called when the
// audio device is opened, the start-up's step after the last loading-screen frame.
extern "C" void webLoadingEnds();

// Writes out a log line that has no line break yet (console.cpp), before the page ends.
void webFlushConsole();

// Called once the WebGL 2 context is current, and again when a lost one has come back:
// the GL layer's own objects (gl.cpp).
void webGlContextCreated();

// Starts recording the canvas's context losses and returns (context.cpp).
extern "C" void webWatchGlContext();

// The demo's GL entry point of that name, null for one WebGL cannot give (gl.cpp).
void *webGlProcAddress(const char *name);
