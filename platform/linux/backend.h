// State shared between the files of the Linux backend.
#pragma once

#include <SDL.h>

// The demo window and its GL context; null until created.
extern SDL_Window *sdlDemoWindow;

// Initialises SDL's video subsystem once; 0 on success.
int sdlInitVideo();

// Initialises GTK once for the settings window; 1 on success.
int gtkInitSettings();
