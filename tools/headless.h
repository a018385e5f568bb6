// A headless OpenGL context for the tools and benchmarks: SDL's offscreen driver on
// the system's GL (llvmpipe here), no display needed.
#pragma once

// Opens a compatibility context on a hidden window and loads the demo's GL entry
// points (which logs the GL version texts). Null on success, else what went wrong.
const char *openHeadlessGlContext(const char *title);
