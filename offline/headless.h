// A headless OpenGL context, opened through the seam on the headless backend (SDL's
// offscreen driver on the system's GL, llvmpipe here, no display needed), shared by the
// offline program, the benchmarks and the GL tests, and the demo's passes built on it
// from the start-up's steps without the loading screen.
#pragma once

#include <cstdint>

// Opens a compatibility context on a hidden 64 x 64 surface (nothing is drawn into it)
// and loads the one GL entry-point table, which logs the GL version texts. Null on
// success, else what went wrong.
const char *openHeadlessGlContext(const char *title);

// Runs the start-up's compile and link steps, checks that every program linked, then
// its font and render-target steps at demoSettings.width x height, so that renderFrame
// works. Null on success, else what went wrong.
const char *buildDemoPasses();

// Draws the emblem scene alone, which reads only its time (seconds) and the resolution,
// at demoSettings.width x height into target; the timeline never draws it.
void renderEmblemScene(double time, uint32_t target);

// Makes an RGBA8 colour framebuffer of width x height pixels, binds it and sets the
// viewport on it: its GL name, or 0 when this GL cannot render into it.
uint32_t createPictureFramebuffer(int width, int height);
