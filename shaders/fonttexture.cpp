// Uploading the font blob as the texture that the text shaders fetch from, once,
// during loading.
#include "shaders/fonttexture.h"

#include "base/log.h"
#include "base/texture.h"

GLuint fontTexture = 0;

void uploadFontTexture() {
    logPrintf("font texture width is: %d\n", FontTextureWidth);
    // The shaders read only with texelFetch; filters and wraps never take effect.
    fontTexture = createTexture(FontTextureWidth, FontTextureWidth, GL_NEAREST, fontData);
}
