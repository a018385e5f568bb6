// The overlay's program is built at its first use from its own main and the font's
// symbols as they were compiled by the loading, and is linked once: a maker who breaks
// the font's sources while editing still sees the marks.
#include "launcher/liveoverlay.h"

#include <algorithm>
#include <cctype>

#include "base/gl.h"
#include "base/log.h"
#include "base/quad.h"
#include "base/settings.h"
#include "glsl_sources.h"
#include "shaders/fonttexture.h"
#include "shaders/shadertables.h"

static GLuint overlayProgram = 0;
static bool overlayFailed = false;  // the program did not build; only the square is drawn
static GLint originLocation, sizeLocation, textLocation, fontWidthLocation, fontLocation;

// The symbols that draw a glyph, with everything they call.
static const int glyphSymbols[] = {SymbolDglyph,       SymbolRfloat,  SymbolRshort,
                                   SymbolDbox,         SymbolDcircle, SymbolDcirclesegment,
                                   SymbolDlinesegment, SymbolStroke,  SymbolSmoothmin};

static bool buildOverlayProgram() {
    GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    const char *source = glsl_live_overlay;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLuint program = glCreateProgram();
    glAttachShader(program, shader);
    for (int symbol : glyphSymbols) glAttachShader(program, symbolTable[symbol].handle);
    glLinkProgram(program);
    glDeleteShader(shader);  // freed with the program
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != 1) {
        logPrintf("Live: the overlay's program does not build; failures show as the square only\n");
        glDeleteProgram(program);
        return false;
    }
    overlayProgram = program;
    originLocation = glGetUniformLocation(program, "iOrigin");
    sizeLocation = glGetUniformLocation(program, "iSize");
    textLocation = glGetUniformLocation(program, "iText");
    fontWidthLocation = glGetUniformLocation(program, "iFontWidth");
    fontLocation = glGetUniformLocation(program, "iFont");
    return true;
}

void liveLineCodes(const char *text, int codes[LiveLineLength]) {
    int k = 0;
    for (; k < LiveLineLength && text[k]; k++) codes[k] = tolower((unsigned char)text[k]);
    for (; k < LiveLineLength; k++) codes[k] = 0;
}

// One line of text with its left end's middle at x, y (pixels), cells 2 * size wide.
static void drawLine(const char *text, float x, float y, float size) {
    int codes[LiveLineLength];
    liveLineCodes(text, codes);
    int length = 0;
    while (length < LiveLineLength && codes[length]) length++;
    glUniform2f(originLocation, x, y);
    glUniform1f(sizeLocation, size);
    glUniform1iv(textLocation, LiveLineLength, codes);
    glScissor((GLint)x - (GLint)size, (GLint)(y - 1.5f * size), (GLsizei)((2 * length + 2) * size),
              (GLsizei)(3.0f * size));
    drawFullscreenQuad();
}

// The red square in the top left corner, an eighth of the height.
static void drawFailureSquare(int edge) {
    glScissor(0, demoSettings.height - edge, edge, edge);
    float clearColor[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clearColor);
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(clearColor[0], clearColor[1], clearColor[2], clearColor[3]);
}

void drawLiveOverlay(const char *failure, const char *status) {
    if (!*failure && !*status) return;
    int edge = demoSettings.height / 8;
    glEnable(GL_SCISSOR_TEST);
    if (*failure) drawFailureSquare(edge);
    if (!overlayProgram && !overlayFailed) overlayFailed = !buildOverlayProgram();
    if (overlayProgram) {
        // Cells of 1/30 of the height, smaller where the longer line would not fit across
        // (the status line is up to 60 characters), but no smaller than can be read.
        float size = std::min(demoSettings.height / 60.0f, demoSettings.width / 124.0f);
        size = std::max(size, 5.0f);
        glUseProgram(overlayProgram);
        glUniform1f(fontWidthLocation, (float)FontTextureWidth);
        glUniform1i(fontLocation, 1);
        glBindTexture(GL_TEXTURE_2D, fontTexture);  // unit 1 is the active one after a frame
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        if (*failure) drawLine(failure, edge + size, demoSettings.height - edge / 2.0f, size);
        if (*status) drawLine(status, 3.0f * size, 3.0f * size, size);
        glDisable(GL_BLEND);
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(programTable[FinalPassProgram].handle);
    }
    glDisable(GL_SCISSOR_TEST);
}
