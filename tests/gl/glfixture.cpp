// The GL test context and the render-a-shader helper.
#include "tests/gl/glfixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "base/gl.h"
#include "base/quad.h"
#include "offline/headless.h"
#include "shaders/shadertables.h"

// SetUpTestSuite runs once per fixture class, so the static flag lets every suite in the test
// program share one headless context. If opening fails, the assertion returns before ready is set,
// and the next suite tries again.
void GlTest::SetUpTestSuite() {
    static bool ready = false;
    if (ready) return;
    const char *problem = openHeadlessGlContext("gl test");
    ASSERT_EQ(problem, nullptr) << problem;
    ready = true;
}

// A program linked from fragment shader sources through the demo's own compile path:
// each source a symbol, the program over all of them.
struct LinkedProgram {
    std::vector<ShaderSymbol> symbols;
    std::vector<uint16_t> ids;
    ShaderProgram program = {};
    std::string log;  // "compile: " and "link: " info logs, empty when both succeeded
};

// Each source becomes one fragment-shader symbol whose id is its index, so the program lists
// symbols 0 to n-1. The symbols point into the caller's strings, which must outlive the link.
// Every failed compile adds its log, then a failed link adds the program's.
static void linkSources(const std::vector<std::string> &sources, LinkedProgram &linked) {
    for (const std::string &source : sources) {
        linked.ids.push_back((uint16_t)linked.symbols.size());
        linked.symbols.push_back({0, GL_FRAGMENT_SHADER, source.c_str(), 0, 0, nullptr});
    }
    linked.program.symbolCount = (uint8_t)linked.ids.size();
    linked.program.symbols = linked.ids.data();
    linkProgram(linked.program, linked.symbols.data());
    for (const ShaderSymbol &symbol : linked.symbols)
        if (symbol.compileStatus != 1) linked.log += std::string("compile: ") + symbol.log;
    if (linked.program.linkStatus != 1) linked.log += std::string("link: ") + linked.program.log;
}

// Releases the program, its shaders and their C-string logs; linked.log is a separate std::string,
// so linkLog can still return it afterwards.
static void deleteLinked(LinkedProgram &linked) {
    glDeleteProgram(linked.program.handle);
    free(linked.program.log);
    for (ShaderSymbol &symbol : linked.symbols) {
        glDeleteShader(symbol.handle);
        free(symbol.log);
    }
}

std::string GlTest::linkLog(const std::vector<std::string> &sources) {
    LinkedProgram linked;
    linkSources(sources, linked);
    deleteLinked(linked);
    return linked.log;
}

RenderedImage GlTest::renderFragmentShader(const std::string &source, int width, int height,
                                           float clearColour) {
    return renderProgram({source}, width, height, {}, clearColour);
}

// Nearest filtering lets the texture be sampled without mipmaps. The texture is unbound before
// attaching, so no unit keeps it bound. The viewport is set here because the draw covers exactly
// the viewport.
FloatTarget makeFloatTarget(int width, int height) {
    FloatTarget target;
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &target.texture);
    glBindTexture(GL_TEXTURE_2D, target.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &target.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture, 0);
    target.complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glViewport(0, 0, width, height);
    return target;
}

void deleteFloatTarget(const FloatTarget &target) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &target.framebuffer);
    glDeleteTextures(1, &target.texture);
}

// Reads the framebuffer bound at the time of the call; renderProgram calls it before
// deleteFloatTarget, while the float target is still bound.
RenderedImage readFloatPixels(int x, int y, int width, int height) {
    RenderedImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_FLOAT, image.rgba.data());
    return image;
}

// The order matters: bind the target, link, clear, draw only when neither the framebuffer nor the
// link failed, read back, then delete. A failing shader therefore leaves every pixel at
// clearColour, -1 by default, which a working shader would have overwritten.
RenderedImage GlTest::renderProgram(const std::vector<std::string> &sources, int width, int height,
                                    const std::function<void(GLuint program)> &setUniforms,
                                    float clearColour) {
    FloatTarget target = makeFloatTarget(width, height);
    LinkedProgram linked;
    linkSources(sources, linked);
    std::string log = target.complete ? "" : "framebuffer incomplete";
    log += linked.log;

    // All four channels, alpha included, start at clearColour, so a pixel left undrawn shows in
    // every component.
    glClearColor(clearColour, clearColour, clearColour, clearColour);
    glClear(GL_COLOR_BUFFER_BIT);
    if (log.empty()) {
        glUseProgram(linked.program.handle);
        if (setUniforms) setUniforms(linked.program.handle);
        drawFullscreenQuad();
        glUseProgram(0);
    }
    RenderedImage image = readFloatPixels(0, 0, width, height);
    image.log = log;

    deleteFloatTarget(target);
    deleteLinked(linked);
    return image;
}

// The 2>&1 puts stderr into the output too. If popen fails, passed stays false and the output
// names the command.
ReferenceResult runReferenceCompiler(const std::string &arguments) {
    ReferenceResult result;
    std::string command = "glslangValidator " + arguments + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        result.output = "cannot run " + command;
        return result;
    }
    // fgets takes at most 511 characters at a time; longer lines arrive in pieces but are joined
    // again in output.
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    int status = pclose(pipe);
    // A run ended by a signal, not a normal exit, counts as failed, just like a nonzero exit code.
    result.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

// For example, "scenes/forestinside.frag" becomes that path below the directory in
// LUMENFALLS_GLSL_DIR.
std::string glslFile(const std::string &relativePath) {
    return std::string(LUMENFALLS_GLSL_DIR) + "/" + relativePath;
}
