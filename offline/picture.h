// The pictures of lumenfalls-capture that are not moments of the demo: the loading
// screen at a progress value, and any fragment shader linked with library symbols, so
// that a shader can be looked at (and its draws timed) without running the demo.
#pragma once

#include <string>

#include "offline/options.h"

// Links the loading screen as the demo does (--loading), or shaderText with the symbols
// of options (--shader), through the one compile path; uploads the font when asked;
// then draws the picture options.draws times into the bound framebuffer, printing the
// time of each draw on standard output. The last draw stays in the framebuffer. False
// with the compile or link log in error.
bool drawPicture(const CaptureOptions &options, const std::string &shaderText, std::string &error);
