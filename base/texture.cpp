// The texture set-up shared by every render target and data texture.
#include "base/texture.h"

GLuint createTexture(int width, int height, GLint filter, const void *pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    // The parameter and upload calls below act on whatever texture is bound here, so binding must
    // come first; it replaces the unit's previous binding.
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    // Only level 0 is uploaded, so the minifying filter must not use mipmaps, or the texture would
    // be incomplete.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return texture;
}
