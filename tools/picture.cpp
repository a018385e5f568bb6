// lumenfalls-picture: renders the loading screen, moments of the demo through its whole
// pass chain, or any fragment shader with library symbols, on a headless GL context
// (SDL's offscreen driver) into PNGs, so that a shader can be looked at without
// running the demo. tools/pictures.sh makes docs/ with it.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/quad.h"
#include "base/gl.h"
#include "base/gl.h"
#include "shaders/fonttexture.h"
#include "base/settings.h"
#include "shaders/shadertables.h"
#include "timeline/frame.h"
#include "tools/headless.h"

// Filled by parseOptions. The mode is whichever of loading, shaderPath or frames is set, and
// parseOptions requires exactly one. The 0/1 int flags can therefore be summed to count modes.
struct PictureOptions {
    int loading = 0;        // 1: the loading screen, 0: the shader of shaderPath
    float progress = 0.0f;  // iProgress of the loading screen
    const char *shaderPath = nullptr;
    std::vector<int> symbols;  // indices into symbolTable linked with the shader
    int font = 0;              // 1: the font texture on unit 1 as iFont
    float time = 0.0f;         // iTime, seconds
    int timeGiven = 0;         // 1 when --time was given
    int width = 1280;          // pixels
    int height = 720;          // pixels
    int draws = 1;             // draws of the same picture, each timed; the last is saved
    std::vector<double> frames;  // demo times of --frame, seconds
    // parseOptions accepts only the perfect squares 1, 4, 9, 16, 25 and 36. The default of 36
    // doubles as the marker for "--fsaa not given" in the cross-checks.
    int fsaa = 36;               // anti-aliasing samples of the frames
    int debugDisplay = 0;        // 1: the frames show the debug display
    std::vector<const char *> outPaths;  // one per picture, in order
};

// Printed to standard error after every rejected command line, following the specific message from
// fail.
static const char *const usage =
    "usage: lumenfalls-picture --loading PROGRESS [--size WxH] [--draws N] --out FILE.png\n"
    "       lumenfalls-picture --frame T [--frame T ...] [--fsaa N] [--debug-display]\n"
    "                          [--size WxH] --out FILE.png [--out FILE.png ...]\n"
    "       lumenfalls-picture --shader FILE.frag [--with SYMBOL ...] [--font] [--time T]\n"
    "                          [--size WxH] [--draws N] --out FILE.png\n"
    "  --loading PROGRESS  the loading screen with iProgress = PROGRESS (0 to 0.75 in the demo)\n"
    "  --frame T           the demo at time T seconds, scene and all passes; the n-th --frame\n"
    "                      goes to the n-th --out\n"
    "  --fsaa N            anti-aliasing samples of the frames: 1, 4, 9, 16, 25 or 36 (default 36)\n"
    "  --debug-display     the frames show the debug display, as after the Enter key\n"
    "  --shader FILE.frag  a fragment shader; iResolution and iTime are set if it has them\n"
    "  --with SYMBOL       also link library symbol SYMBOL (0 to 35), as often as needed\n"
    "  --font              the font texture on unit 1 as iFont, with iFontWidth = 26\n"
    "  --time T            iTime in seconds (default 0)\n"
    "  --size WxH          picture size in pixels (default 1280x720)\n"
    "  --draws N           draw N times and print the time of each draw (default 1)\n"
    "  --out FILE.png      where to write the picture\n";

// Prints "lumenfalls-picture: " and the message, with a line break, on standard error.
static void fail(const char *format, ...) __attribute__((format(printf, 1, 2)));
static void fail(const char *format, ...) {
    va_list arguments;
    va_start(arguments, format);
    fprintf(stderr, "lumenfalls-picture: ");
    vfprintf(stderr, format, arguments);
    fprintf(stderr, "\n");
    va_end(arguments);
}

// Succeeds only when the whole text is a number: "0.5" passes, while "0.5x" and "" fail. value is
// written even when the text is rejected.
static bool parseFloat(const char *text, float &value) {
    char *end = nullptr;
    value = strtof(text, &end);
    return end != text && *end == '\0';
}

// The range is inclusive: for --draws, "0" and "1001" fail and "1" to "1000" pass. value is left
// unchanged on any failure.
static bool parseInt(const char *text, int low, int high, int &value) {
    char *end = nullptr;
    long parsed = strtol(text, &end, 10);
    if (end == text || *end != '\0' || parsed < low || parsed > high) return false;
    value = (int)parsed;
    return true;
}

// Fills options from the command line; false (after printing why) when it is not usable.
static bool parseOptions(int argc, char **argv, PictureOptions &options) {
    // The two flag options take no value. Every other option consumes the next argument, so
    // options and values must alternate strictly after that.
    for (int i = 1; i < argc; i++) {
        const char *option = argv[i];
        if (!strcmp(option, "--font")) {
            options.font = 1;
            continue;
        }
        if (!strcmp(option, "--debug-display")) {
            options.debugDisplay = 1;
            continue;
        }
        // Runs before the name is matched, so an unknown option placed last is reported as needing
        // a value rather than as unknown.
        if (i + 1 >= argc) {
            fail("%s needs a value", option);
            fputs(usage, stderr);
            return false;
        }
        const char *value = argv[++i];
        bool ok = true;
        if (!strcmp(option, "--loading")) {
            options.loading = 1;
            ok = parseFloat(value, options.progress);
        } else if (!strcmp(option, "--shader")) {
            options.shaderPath = value;
        } else if (!strcmp(option, "--with")) {
            int symbol = 0;
            // The index must name an entry of symbolTable. The symbol is appended even when
            // rejected, but a rejection ends parsing anyway.
            ok = parseInt(value, 0, SymbolCount - 1, symbol);
            options.symbols.push_back(symbol);
        } else if (!strcmp(option, "--time")) {
            options.timeGiven = 1;
            ok = parseFloat(value, options.time);
        } else if (!strcmp(option, "--size")) {
            char x = 0, rest = 0;
            // sscanf returns 3 only when nothing follows the height. "640x480" gives 3 with x set
            // to 'x'; "640x480p" fills rest and gives 4, so it fails. Each side is limited to 1 to
            // 16384 pixels.
            ok = sscanf(value, "%d%c%d%c", &options.width, &x, &options.height, &rest) == 3 &&
                 x == 'x' && options.width > 0 && options.height > 0 && options.width <= 16384 &&
                 options.height <= 16384;
        } else if (!strcmp(option, "--draws")) {
            ok = parseInt(value, 1, 1000, options.draws);
        } else if (!strcmp(option, "--frame")) {
            char *end = nullptr;
            // Parsed as a double, unlike --time's float. It is appended before the check, and a
            // bad value ends parsing.
            options.frames.push_back(strtod(value, &end));
            ok = end != value && *end == '\0';
        } else if (!strcmp(option, "--fsaa")) {
            ok = parseInt(value, 1, 36, options.fsaa);
            int root = 1;
            while (root * root < options.fsaa) root++;
            ok = ok && root * root == options.fsaa && root <= 6;
        } else if (!strcmp(option, "--out")) {
            options.outPaths.push_back(value);
        } else {
            fail("unknown option %s", option);
            fputs(usage, stderr);
            return false;
        }
        if (!ok) {
            fail("%s does not take \"%s\"", option, value);
            fputs(usage, stderr);
            return false;
        }
    }
    // These cross-checks run after every option is read. Only the first failing rule is reported,
    // in the order written.
    const char *problem = nullptr;
    // Counts the modes given. For example, "--loading 0.5 --shader a.frag" gives 2 and "--size
    // 640x480" alone gives 0; both are rejected.
    const int modes = options.loading + (options.shaderPath != nullptr) + !options.frames.empty();
    // Each --frame is one picture; the loading and shader modes draw one picture.
    const size_t pictures = options.frames.empty() ? 1 : options.frames.size();
    if (modes != 1)
        problem = "give exactly one of --loading, --shader and --frame";
    else if (options.outPaths.size() != pictures)
        problem = "give one --out for each picture";
    else if (!options.shaderPath && (!options.symbols.empty() || options.font || options.timeGiven))
        problem = "--with, --font and --time belong to --shader";
    else if (options.frames.empty() && (options.debugDisplay || options.fsaa != 36))
        problem = "--fsaa and --debug-display belong to --frame";
    else if (!options.frames.empty() && options.draws != 1)
        problem = "--draws belongs to --loading and --shader";
    if (problem) {
        fail("%s", problem);
        fputs(usage, stderr);
        return false;
    }
    return true;
}

static bool openHeadlessContext() {
    // The helper returns null on success and otherwise a message to print.
    if (const char *problem = openHeadlessGlContext("lumenfalls-picture")) {
        fail("%s", problem);
        return false;
    }
    return true;
}

// Appends to text. When fopen fails, errno is left for the caller's strerror in linkShaderFile.
static bool readFile(const char *path, std::string &text) {
    FILE *file = fopen(path, "rb");
    if (!file) return false;
    char buffer[4096];
    size_t count;
    while ((count = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
    bool ok = !ferror(file);
    fclose(file);
    return ok;
}

// Links the loading screen exactly as the demo does; its program and uniform locations
// then live in programTable[0].
static GLuint linkLoadingScreen() {
    // The compile result is read from the program's first symbol, and the link result from the
    // program. Returning 0 signals failure to main, which checks for it.
    ShaderProgram &program = programTable[LoadingScreenProgram];
    linkProgram(program, symbolTable);
    const ShaderSymbol &symbol = symbolTable[program.symbols[0]];
    if (symbol.compileStatus != 1) {
        fail("the loading screen does not compile:\n%s", symbol.log);
        return 0;
    }
    if (program.linkStatus != 1) {
        fail("the loading screen does not link:\n%s", program.log);
        return 0;
    }
    return program.handle;
}

static GLuint linkShaderFile(const PictureOptions &options) {
    std::string source;
    // Must be read before any GL object is created, so an unreadable path fails without touching
    // the context.
    if (!readFile(options.shaderPath, source)) {
        fail("cannot read %s: %s", options.shaderPath, strerror(errno));
        return 0;
    }
    GLuint program = glCreateProgram();
    GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
    const char *text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0, length = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != 1) {
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // The zero-filled buffer of length+1 keeps c_str terminated, even when the driver reports
        // a length of 0.
        std::string log(length + 1, '\0');
        glGetShaderInfoLog(shader, length, nullptr, &log[0]);
        fail("%s does not compile:\n%s", options.shaderPath, log.c_str());
        return 0;
    }
    glAttachShader(program, shader);
    // Symbols are compiled and attached in command-line order, and any symbol that fails to
    // compile stops the link.
    for (int index : options.symbols) {
        ShaderSymbol &symbol = symbolTable[index];
        compileSymbol(symbol);
        if (symbol.compileStatus != 1) {
            fail("symbol %d does not compile:\n%s", index, symbol.log);
            return 0;
        }
        glAttachShader(program, symbol.handle);
    }
    glLinkProgram(program);
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != 1) {
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::string log(length + 1, '\0');
        glGetProgramInfoLog(program, length, nullptr, &log[0]);
        fail("%s does not link with its symbols:\n%s", options.shaderPath, log.c_str());
        return 0;
    }
    return program;
}

// glUniform writes to the program currently in use, so this must follow glUseProgram, as main's
// draw loop does.
static void setUniforms(GLuint program, const PictureOptions &options) {
    if (options.loading) {
        // The loading screen uses the locations stored in programTable: the first uniform takes
        // the resolution, the second iProgress.
        const ShaderProgram &loading = programTable[LoadingScreenProgram];
        glUniform2f(loading.uniforms[0].location, (float)options.width, (float)options.height);
        glUniform1f(loading.uniforms[1].location, options.progress);
        return;
    }
    // A location of -1 (no such uniform) makes these calls do nothing.
    glUniform2f(glGetUniformLocation(program, "iResolution"), (float)options.width,
                (float)options.height);
    glUniform1f(glGetUniformLocation(program, "iTime"), options.time);
    if (options.font) {
        // Sampler unit 1 matches main, which binds fontTexture to GL_TEXTURE1 before drawing.
        glUniform1i(glGetUniformLocation(program, "iFont"), 1);
        glUniform1f(glGetUniformLocation(program, "iFontWidth"), (float)FontTextureWidth);
    }
}

// Saves the bound framebuffer as a PNG of its colours; alpha is dropped, as on the screen.
static bool savePng(int width, int height, const char *path) {
    size_t rowBytes = size_t(width) * 3;
    std::vector<unsigned char> pixels(rowBytes * height), flipped(rowBytes * height);
    // An alignment of 1 keeps rows packed at exactly rowBytes. For a width of 1001, rows are 3003
    // bytes rather than padded to 3004, matching the copy below.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL reads the bottom row first; the image file starts at the top.
    for (int y = 0; y < height; y++)
        memcpy(&flipped[rowBytes * y], &pixels[rowBytes * (height - 1 - y)], rowBytes);
    // The pixbuf wraps flipped without copying and has no destroy function. flipped must outlive
    // it, which holds because the pixbuf is released before returning.
    GdkPixbuf *pixbuf = gdk_pixbuf_new_from_data(flipped.data(), GDK_COLORSPACE_RGB, FALSE, 8,
                                                 width, height, (int)rowBytes, nullptr, nullptr);
    GError *error = nullptr;
    gboolean saved = gdk_pixbuf_save(pixbuf, path, "png", &error, nullptr);
    g_object_unref(pixbuf);
    if (!saved) {
        // Falls back to the path when GdkPixbuf reports no error detail.
        fail("cannot save the picture: %s", error ? error->message : path);
        if (error) g_error_free(error);
        return false;
    }
    return true;
}

// Builds every shader and render target as the loading sequence does, at the
// picture's size, then renders each frame through the demo's pass chain.
static int renderFrames(const PictureOptions &options, GLuint framebuffer) {
    // Set before buildDemoPasses, which builds every shader and render target from demoSettings at
    // this size.
    demoSettings.width = options.width;
    demoSettings.height = options.height;
    demoSettings.fsaa = options.fsaa;
    if (const char *problem = buildDemoPasses()) {
        fail("%s", problem);
        return 1;
    }
    for (size_t i = 0; i < options.frames.size(); i++) {
        auto start = std::chrono::steady_clock::now();
        // glFinish waits for the GPU, so the measured time covers the rendering itself, not just
        // the command submission.
        renderFrame(options.frames[i], framebuffer, options.debugDisplay);
        glFinish();
        double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        // savePng reads whichever framebuffer is bound, so the picture framebuffer is bound again
        // before reading.
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        if (!savePng(options.width, options.height, options.outPaths[i])) return 1;
        printf("frame at %g s in %.1f ms: wrote %s\n", options.frames[i], milliseconds,
               options.outPaths[i]);
    }
    return 0;
}

int main(int argc, char **argv) {
    PictureOptions options;
    // Exit status 2 means the command line was rejected; 1 means any later failure.
    if (!parseOptions(argc, argv, options)) return 2;
    if (!openHeadlessContext()) return 1;
    // A return of 0 means the framebuffer could not be created at this size.
    GLuint framebuffer = createPictureFramebuffer(options.width, options.height);
    if (!framebuffer) {
        fail("cannot render into an RGBA8 framebuffer of %dx%d pixels", options.width,
             options.height);
        return 1;
    }
    // Frame mode renders through the demo's passes and never links a single program here.
    if (!options.frames.empty()) return renderFrames(options, framebuffer);
    GLuint program = options.loading ? linkLoadingScreen() : linkShaderFile(options);
    if (!program) return 1;
    if (options.font) {
        // The texture is bound to unit 1 and the active unit is returned to 0, leaving unit 0 as
        // the default for later texture calls.
        uploadFontTexture();
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, fontTexture);
        glActiveTexture(GL_TEXTURE0);
    }

    // The first draw also pays the driver's compile of the program (llvmpipe compiles then).
    for (int draw = 1; draw <= options.draws; draw++) {
        auto start = std::chrono::steady_clock::now();
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        setUniforms(program, options);
        drawFullscreenQuad();
        glFinish();
        double milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        printf("draw %d at %dx%d: %.1f ms\n", draw, options.width, options.height, milliseconds);
    }
    glUseProgram(0);
    // parseOptions guarantees exactly one --out in the loading and shader modes.
    if (!savePng(options.width, options.height, options.outPaths[0])) return 1;
    printf("wrote %s\n", options.outPaths[0]);
    return 0;
}
