// A texture of RGBA bytes set up the one way that every user needs it: the music's score
// and render target, the font, the scene and post targets, the offline picture.
#pragma once

#include "base/gl.h"

// Generates a texture of width x height RGBA texels and leaves it bound to GL_TEXTURE_2D
// of the active unit: filter (GL_NEAREST or GL_LINEAR) for magnifying and minifying,
// repeat wrapping on both axes, level 0 uploaded from pixels (RGBA bytes, bottom row
// first) or left undefined when pixels is null. Returns its GL name.
GLuint createTexture(int width, int height, GLint filter, const void *pixels);
