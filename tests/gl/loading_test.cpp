// The loading sequence on a real (headless) GL context: its log, the progress the
// loading screen sees frame by frame, each symbol compiled once, and failures that
// are printed and do not stop it.
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "base/constants.h"
#include "base/settings.h"
#include "launcher/loading.h"
#include "launcher/startup.h"
#include "music/sfxrenderer.h"
#include "platform/platform.h"
#include "shaders/fonttexture.h"
#include "shaders/shadertables.h"
#include "tests/gl/glfixture.h"
#include "timeline/frame.h"
#include "timeline/sceneframebuffer.h"

namespace {

// The GL calls the sequence makes are counted and recorded by wrapping the fetched
// entry points, which the demo calls through pointers.
int createShaderCalls;
int createProgramCalls;
std::vector<float> progressUploads;  // iProgress of every loading-screen frame
std::set<GLuint> usedPrograms;       // every program object made current
PFNGLCREATESHADERPROC realCreateShader;
PFNGLCREATEPROGRAMPROC realCreateProgram;
PFNGLUNIFORM1FPROC realUniform1f;
PFNGLUSEPROGRAMPROC realUseProgram;

GLuint APIENTRY countCreateShader(GLenum stage) {
    createShaderCalls++;
    return realCreateShader(stage);
}

GLuint APIENTRY countCreateProgram() {
    createProgramCalls++;
    return realCreateProgram();
}

void APIENTRY recordUseProgram(GLuint program) {
    usedPrograms.insert(program);
    realUseProgram(program);
}

void APIENTRY recordUniform1f(GLint location, GLfloat value) {
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    const ShaderProgram &screen = programTable[LoadingScreenProgram];
    if ((GLuint)current == screen.handle && location == screen.uniforms[1].location)
        progressUploads.push_back(value);
    realUniform1f(location, value);
}

class LoadingTest : public GlTest {
protected:
    // The records as before any compile; the logs of earlier failures are released.
    static void resetSymbols() {
        for (ShaderSymbol &symbol : symbolTable) {
            free(symbol.log);
            symbol = {0, symbol.stage, symbol.source, 0, 0, nullptr};
        }
    }

    void SetUp() override {
        resetSymbols();
        for (ShaderProgram &program : programTable) {
            program.handle = 0;
            program.linkStatus = 0;
            free(program.log);
            program.log = nullptr;
        }
        loadingProgress = 0.0f;
        demoSettings = DemoSettings();
        demoSettings.width = 32;  // a tiny loading screen: llvmpipe draws it 58 times
        demoSettings.height = 18;
        // Eight blocks of a stand-in for the music shader that writes silence: the
        // sequence's steps without synthesising the song.
        setSfxTextureSize(1024);
        sfxShaderSource =
            "#version 130\nout vec4 colour;\n"
            "void main() { colour = vec4(1., 127./255., 1., 127./255.); }\n";
        createShaderCalls = createProgramCalls = 0;
        progressUploads.clear();
        usedPrograms.clear();
        realCreateShader = lf_glCreateShader;
        realCreateProgram = lf_glCreateProgram;
        realUniform1f = lf_glUniform1f;
        realUseProgram = lf_glUseProgram;
        lf_glCreateShader = countCreateShader;
        lf_glCreateProgram = countCreateProgram;
        lf_glUniform1f = recordUniform1f;
        lf_glUseProgram = recordUseProgram;
    }
    void TearDown() override {
        // Later tests in this process compile the symbols afresh, not this test's failures.
        resetSymbols();
        lf_glCreateShader = realCreateShader;
        lf_glCreateProgram = realCreateProgram;
        lf_glUniform1f = realUniform1f;
        lf_glUseProgram = realUseProgram;
        limitSongRender(0.0, DemoLength);
    }

    static std::string runSequence() {
        testing::internal::CaptureStdout();
        runLoadingSequence();
        return testing::internal::GetCapturedStdout();
    }
};

size_t countOf(const std::string &text, const std::string &part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        count++;
    return count;
}

TEST_F(LoadingTest, CleanRunLogsProgressAndCompilesEachSymbolOnce) {
    std::string log = runSequence();
    std::string start =
        "++++ Creating Loading bar.\n++++ Loading bar created.\nfont texture width is: 26\n"
        "sequence texture width is: 59\n---> SFX shader:\n";
    EXPECT_EQ(log.substr(0, start.size()), start) << log;
    std::string end =
        "++++ SFX shader created.\n"
        "Rendering SFX block 0/8 -> 0.000000e+00\n"
        "Rendering SFX block 1/8 -> 6.250000e-02\n"
        "Rendering SFX block 2/8 -> 1.250000e-01\n"
        "Rendering SFX block 3/8 -> 1.875000e-01\n"
        "Rendering SFX block 4/8 -> 2.500000e-01\n"
        "Rendering SFX block 5/8 -> 3.125000e-01\n"
        "Rendering SFX block 6/8 -> 3.750000e-01\n"
        "Rendering SFX block 7/8 -> 4.375000e-01\n"
        // The headless system has no sound device (and no MIDI device, which logs nothing).
        "    No sound device could be opened (error 2): playing silently on the wall clock.\n";
    ASSERT_GE(log.size(), end.size());
    EXPECT_EQ(log.substr(log.size() - end.size()), end) << log;
    EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    // The music shader is built apart from the tables: two more objects.
    EXPECT_EQ(createShaderCalls, SymbolCount + 1);        // symbol 25 too: once, on demand
    EXPECT_EQ(createProgramCalls, ProgramCount + 1 + 1);  // program 0 twice

    // One frame before the steps, one per compile and link, one after the font, one
    // after the music set-up and one after each block.
    ASSERT_EQ(progressUploads.size(), 1u + SymbolCount + ProgramCount + 1u + 1u + 8u);
    EXPECT_EQ(progressUploads.front(), 0.0f);
    float afterLinks = 0.0f;
    for (int step = 0; step < SymbolCount + ProgramCount; step++) afterLinks += 1.0f / 235.0f;
    EXPECT_EQ((double)afterLinks, 0.20000004768371582);
    EXPECT_EQ(progressUploads[SymbolCount + ProgramCount], afterLinks);
    float afterFont = (float)((double)afterLinks + 0.025);
    EXPECT_EQ(progressUploads[SymbolCount + ProgramCount + 1], afterFont);
    float afterMusicSetUp = (float)((double)afterFont + 0.025);
    EXPECT_FLOAT_EQ(afterMusicSetUp, 0.25f);  // up to single-precision rounding
    EXPECT_EQ(progressUploads[SymbolCount + ProgramCount + 2], afterMusicSetUp);
    EXPECT_NEAR(progressUploads.back(), 0.75f, 1e-6f);
    EXPECT_EQ(loadingProgress, progressUploads.back());
    for (size_t i = 1; i < progressUploads.size(); i++)
        EXPECT_GT(progressUploads[i], progressUploads[i - 1]) << "frame " << i;

    // Every program the frames draw has been drawn while loading, so that a driver
    // compiles none of them at a scene change (only the emblem scene is never drawn).
    for (int p = PostPass2Program; p < ProgramCount; p++)
        EXPECT_EQ(usedPrograms.count(programTable[p].handle), 1u) << "program " << p;
}

TEST_F(LoadingTest, BrokenSymbolIsReportedOnceAndEveryProgramThatListsItFails) {
    // dbox (3) is listed by the two text programs, 2 and 4, and by no other.
    const char *saved = symbolTable[3].source;
    symbolTable[3].source =
        "#version 130\nvoid dbox(in vec2 x, in vec2 b, out float d) { d = nonsense; }\n";
    std::string log = runSequence();
    symbolTable[3].source = saved;

    EXPECT_EQ(countOf(log, "    Compiler Error. Log:\n"), 1u) << log;
    EXPECT_EQ(countOf(log, "    Linker Error. Log:\n"), 2u) << log;
    EXPECT_EQ(symbolTable[3].compileStatus, 0);
    EXPECT_NE(std::string(symbolTable[3].log).find("nonsense"), std::string::npos);
    for (int p = 0; p < ProgramCount; p++)
        EXPECT_EQ(programTable[p].linkStatus, p == 2 || p == 4 ? 0 : 1) << "program " << p;
    for (int u = 0; u < programTable[2].uniformCount; u++)
        EXPECT_EQ(programTable[2].uniforms[u].location, -1);
    // The sequence went on to the end.
    EXPECT_NE(log.find("Rendering SFX block 7/8"), std::string::npos);
    EXPECT_EQ(createShaderCalls, SymbolCount + 1);  // the failed symbol is not compiled again
}

TEST_F(LoadingTest, NarrowedSongRendersOnlyTheBlocksThatOverlapItAndKeepsEveryFrame) {
    // Blocks of 1048576 sample frames, 23.78 s each: 23 s to 24 s overlaps blocks 0 and 1.
    limitSongRender(23.0, 24.0);
    std::string log = runSequence();
    EXPECT_NE(log.find("Rendering SFX block 0/8"), std::string::npos) << log;
    EXPECT_NE(log.find("Rendering SFX block 1/8"), std::string::npos) << log;
    EXPECT_EQ(log.find("Rendering SFX block 2/8"), std::string::npos) << log;
    EXPECT_EQ(log.find("Rendering SFX block 7/8"), std::string::npos) << log;
    // The stand-in shader's words are -1 as samples; the blocks left out stay silent.
    EXPECT_EQ(sampleBuffer[2 * (1048576 + 5)], -1);
    EXPECT_EQ(sampleBuffer[2 * (2 * 1048576 + 5)], 0);
    EXPECT_EQ(sampleBuffer[2 * (7 * 1048576 + 5)], 0);
    // The loading screen still advances after every block, to the same end.
    ASSERT_EQ(progressUploads.size(), 1u + SymbolCount + ProgramCount + 1u + 1u + 8u);
    EXPECT_NEAR(progressUploads.back(), 0.75f, 1e-6f);
}

// A lost context takes every object with it. Deleting them all stands in for the loss on
// a desktop context: the objects made again must draw the same frame as before, with
// every symbol compiled and every program linked anew, the song left as it was.
TEST_F(LoadingTest, ALostContextsObjectsAreMadeAgainAndDrawTheSameFrame) {
    limitSongRender(0.0, 1.0);  // block 0 alone, the stand-in's samples of -1
    runSequence();
    // A frame of the Mountains, 32 x 18, in a target of the test's own.
    auto drawFrame = [] {
        GLuint texture = 0, target = 0;
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 32, 18, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &target);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        renderFrame(95.5, target, 1);  // with the debug display: the font drawn too
        std::vector<uint8_t> pixels(32 * 18 * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glReadPixels(0, 0, 32, 18, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &target);
        glDeleteTextures(1, &texture);
        return pixels;
    };
    std::vector<uint8_t> before = drawFrame();

    for (const ShaderProgram &program : programTable) glDeleteProgram(program.handle);
    for (const ShaderSymbol &symbol : symbolTable) glDeleteShader(symbol.handle);
    for (GLuint texture : {fontTexture, sceneTexture, postTexture}) glDeleteTextures(1, &texture);
    for (GLuint framebuffer : {sceneFramebuffer, postFramebuffer})
        glDeleteFramebuffers(1, &framebuffer);
    const int16_t *song = sampleBuffer;
    createShaderCalls = createProgramCalls = 0;
    usedPrograms.clear();

    testing::internal::CaptureStdout();
    remakeGlObjects();
    std::string log = testing::internal::GetCapturedStdout();

    EXPECT_EQ(log, "font texture width is: 26\n");
    EXPECT_EQ(createShaderCalls, SymbolCount);
    EXPECT_EQ(createProgramCalls, ProgramCount);
    for (int p = PostPass2Program; p < ProgramCount; p++)
        EXPECT_EQ(usedPrograms.count(programTable[p].handle), 1u)
            << "program " << p << " warmed up";
    EXPECT_EQ(sampleBuffer, song);
    EXPECT_EQ(sampleBuffer[2 * 5], -1);
    EXPECT_EQ(drawFrame(), before);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

}  // namespace
