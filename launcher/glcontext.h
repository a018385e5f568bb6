// The OpenGL context of the demo window and its run-time entry points.
#pragma once

// Creates the legacy GL context on the demo window and makes it current.
void createGlContext();

// Logs the GL and GLSL version texts (no line break) and fetches every entry point.
void loadGlEntryPoints();

// Null when the context offers what the demo needs (the fetched entry points,
// OpenGL 3.0 with framebuffer objects, GLSL 1.30), else a text naming what is missing.
const char *missingGlFeature();
