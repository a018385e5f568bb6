// The GL test context and the render-a-shader helper.
#include "tests/gl/glfixture.h"

#include <SDL.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>

#include "launcher/demowindow.h"
#include "base/gl.h"
#include "base/quad.h"

static PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
static PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
static PFNGLDELETESHADERPROC deleteShader;
static PFNGLDELETEPROGRAMPROC deleteProgram;

void GlTest::SetUpTestSuite() {
    static bool ready = false;
    if (ready) return;
    // Headless: no X server, and a sound device that plays in real time into nothing
    // (never ALSA's null device, which SDL drains without pacing).
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Without SDL's handlers a timeout's SIGTERM ends a test that hangs in the driver.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_Window *window = SDL_CreateWindow("gl test", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    ASSERT_NE(context, nullptr) << SDL_GetError();
    SDL_GL_MakeCurrent(window, context);
    loadGlEntryPoints();
    ASSERT_EQ(missingGlFeature(), nullptr);
    checkFramebufferStatus =
        (PFNGLCHECKFRAMEBUFFERSTATUSPROC)SDL_GL_GetProcAddress("glCheckFramebufferStatus");
    deleteFramebuffers = (PFNGLDELETEFRAMEBUFFERSPROC)SDL_GL_GetProcAddress("glDeleteFramebuffers");
    deleteShader = (PFNGLDELETESHADERPROC)SDL_GL_GetProcAddress("glDeleteShader");
    deleteProgram = (PFNGLDELETEPROGRAMPROC)SDL_GL_GetProcAddress("glDeleteProgram");
    ready = true;
}

static std::string shaderLog(GLuint shader) {
    GLint status = 0, length = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status) return "";
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? length : 1, '\0');
    glGetShaderInfoLog(shader, (GLsizei)log.size(), nullptr, &log[0]);
    return "compile: " + log;
}

static std::string programLog(GLuint program) {
    GLint status = 0, length = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status) return "";
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? length : 1, '\0');
    glGetProgramInfoLog(program, (GLsizei)log.size(), nullptr, &log[0]);
    return "link: " + log;
}

struct LinkedProgram {
    GLuint program = 0;
    std::vector<GLuint> shaders;
    std::string log;
};

static LinkedProgram linkSources(const std::vector<std::string> &sources) {
    LinkedProgram linked;
    linked.program = glCreateProgram();
    for (const std::string &source : sources) {
        const char *text = source.c_str();
        GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        linked.log += shaderLog(shader);
        glAttachShader(linked.program, shader);
        linked.shaders.push_back(shader);
    }
    glLinkProgram(linked.program);
    linked.log += programLog(linked.program);
    return linked;
}

static void deleteLinked(const LinkedProgram &linked) {
    deleteProgram(linked.program);
    for (GLuint shader : linked.shaders) deleteShader(shader);
}

std::string GlTest::linkLog(const std::vector<std::string> &sources) {
    LinkedProgram linked = linkSources(sources);
    deleteLinked(linked);
    return linked.log;
}

RenderedImage GlTest::renderFragmentShader(const std::string &source, int width, int height,
                                           float clearColour) {
    return renderProgram({source}, width, height, {}, clearColour);
}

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
    target.complete = checkFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glViewport(0, 0, width, height);
    return target;
}

void deleteFloatTarget(const FloatTarget &target) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    deleteFramebuffers(1, &target.framebuffer);
    glDeleteTextures(1, &target.texture);
}

RenderedImage readFloatPixels(int x, int y, int width, int height) {
    RenderedImage image;
    image.width = width;
    image.height = height;
    image.rgba.resize(size_t(width) * height * 4);
    glReadPixels(x, y, width, height, GL_RGBA, GL_FLOAT, image.rgba.data());
    return image;
}

RenderedImage GlTest::renderProgram(const std::vector<std::string> &sources, int width, int height,
                                    const std::function<void(GLuint program)> &setUniforms,
                                    float clearColour) {
    FloatTarget target = makeFloatTarget(width, height);
    LinkedProgram linked = linkSources(sources);
    std::string log = target.complete ? "" : "framebuffer incomplete";
    log += linked.log;

    glClearColor(clearColour, clearColour, clearColour, clearColour);
    glClear(GL_COLOR_BUFFER_BIT);
    if (log.empty()) {
        glUseProgram(linked.program);
        if (setUniforms) setUniforms(linked.program);
        drawFullscreenQuad();
        glUseProgram(0);
    }
    RenderedImage image = readFloatPixels(0, 0, width, height);
    image.log = log;

    deleteFloatTarget(target);
    deleteLinked(linked);
    return image;
}

ReferenceResult runReferenceCompiler(const std::string &arguments) {
    ReferenceResult result;
    std::string command = "glslangValidator " + arguments + " 2>&1";
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) {
        result.output = "cannot run " + command;
        return result;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) result.output += buffer;
    int status = pclose(pipe);
    result.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return result;
}

std::string glslFile(const std::string &relativePath) {
    return std::string(LUMENFALLS_GLSL_DIR) + "/" + relativePath;
}
