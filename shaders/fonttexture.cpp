// Uploading the font blob as the texture that the text shaders fetch from, once,
// during loading.
#include "shaders/fonttexture.h"

#include "base/log.h"

GLuint fontTexture = 0;

void uploadFontTexture() {
    logPrintf("font texture width is: %d\n", FontTextureWidth);
    glGenTextures(1, &fontTexture);
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    // The shaders read only with texelFetch; filters and wraps never take effect.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, FontTextureWidth, FontTextureWidth, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, fontData);
}
