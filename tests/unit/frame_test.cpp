// The frame's pass chain and the main loop against the fake system, with the GL
// entry points that carry the passes' state replaced by recorders: which program
// each pass uses, every uniform in upload order with its value, the framebuffers
// and texture units; the scene of each interval with its local time; the end of the
// demo; and the scene override that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/gl.h"
#include "base/settings.h"
#include "launcher/demowindow.h"
#include "launcher/mainloop.h"
#include "midi/controllers.h"
#include "music/audio.h"
#include "music/sfxrenderer.h"
#include "platform/fake/fake.h"
#include "shaders/fonttexture.h"
#include "shaders/shadertables.h"
#include "timeline/frame.h"
#include "timeline/sceneframebuffer.h"
#include "timeline/scenes.h"

namespace {

// What the recorders saw, one readable line per call.
std::vector<std::string> glCalls;

// Program handles are 1000 + the program's index; a uniform's location is 100 times
// the program's index plus its place in the program's lookup list.
std::string uniformName(GLint location) {
    return programTable[location / 100].uniforms[location % 100].name;
}

std::string format(const char *pattern, double a, double b = 0.0) {
    char text[96];
    snprintf(text, sizeof text, pattern, a, b);
    return text;
}

void APIENTRY recordUseProgram(GLuint program) {
    glCalls.push_back(format("program %g", program - 1000.0));
}
void APIENTRY recordUniform1f(GLint location, GLfloat value) {
    glCalls.push_back(uniformName(location) + format(" = %.9g", value));
}
void APIENTRY recordUniform2f(GLint location, GLfloat x, GLfloat y) {
    glCalls.push_back(uniformName(location) + format(" = %g, %g", x, y));
}
void APIENTRY recordUniform1i(GLint location, GLint value) {
    glCalls.push_back(uniformName(location) + format(" = %g", value));
}
void APIENTRY recordBindFramebuffer(GLenum, GLuint framebuffer) {
    glCalls.push_back(format("framebuffer %g", framebuffer));
}
void APIENTRY recordActiveTexture(GLenum unit) {
    glCalls.push_back(format("unit %g", unit - GL_TEXTURE0));
}

std::vector<int16_t> song(2 * 44100);

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetFakePlatform();
        glCalls.clear();
        lf_glUseProgram = recordUseProgram;
        lf_glUniform1f = recordUniform1f;
        lf_glUniform2f = recordUniform2f;
        lf_glUniform1i = recordUniform1i;
        lf_glBindFramebuffer = recordBindFramebuffer;
        lf_glActiveTexture = recordActiveTexture;
        for (int p = 0; p < ProgramCount; p++) {
            programTable[p].handle = 1000 + p;
            for (int u = 0; u < programTable[p].uniformCount; u++)
                programTable[p].uniforms[u].location = 100 * p + u;
        }
        sceneFramebuffer = 21;
        postFramebuffer = 22;
        demoSettings = DemoSettings();
        demoSettings.width = 64;
        demoSettings.height = 36;
        demoSettings.fsaa = 9;
        for (int k = 0; k < 8; k++) {
            controllerValues.faders[k] = 0;
            controllerValues.dials[k] = 0;
        }
        paused = 0;
        sampleBuffer = song.data();
        totalFrames = 44100;
        openWaveOut();
    }

    void TearDown() override {
        for (ShaderProgram &program : programTable) {
            program.handle = 0;
            for (int u = 0; u < program.uniformCount; u++) program.uniforms[u].location = 0;
        }
    }
};

// The program and the time of the scene pass, from the first two uploads.
struct IntervalCase {
    double time;  // demo seconds
    int program;
    float sceneTime;  // iTime of the scene pass
};

class IntervalTest : public FrameTest, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(IntervalTest, DrawsTheIntervalsSceneWithTheTimeSinceItsStart) {
    const IntervalCase &interval = GetParam();
    renderFrame(interval.time, 0, 0);
    ASSERT_GE(glCalls.size(), 3u);
    EXPECT_EQ(glCalls[1], format("program %g", interval.program));
    EXPECT_EQ(glCalls[2], format("iTime = %.9g", interval.sceneTime));
    EXPECT_EQ(frameTime, interval.time);
}

INSTANTIATE_TEST_SUITE_P(
    Timeline, IntervalTest,
    ::testing::Values(
        IntervalCase{-0.5, 5, -0.5f},  // before the start: the first scene, its time not shifted
        IntervalCase{0.0, 5, 0.0f}, IntervalCase{30.95, 5, 30.95f},
        IntervalCase{30.959999084472656, 6, 0.0f}, IntervalCase{67.73999786376953, 7, 0.0f},
        IntervalCase{92.9000015258789, 8, 0.0f}, IntervalCase{123.2699966430664, 10, 0.0f},
        IntervalCase{144.82000732421875, 9, 0.0f}, IntervalCase{150.3000030517578, 5, 0.0f},
        IntervalCase{155.83999633789062, 6, 0.0f}, IntervalCase{162.8699951171875, 7, 0.0f},
        IntervalCase{167.44000244140625, 8, 0.0f},
        IntervalCase{167.4399, 7, (float)(167.4399 - 162.8699951171875)},
        IntervalCase{188.0, 8, (float)(188.0 - 167.44000244140625)},
        IntervalCase{500.0, 8, (float)(500.0 - 167.44000244140625)}));

TEST_F(FrameTest, RunsTheFourPassesWithTheirUniformsInOrder) {
    controllerValues.faders[2] = 127;
    controllerValues.dials[7] = 64;
    renderFrame(100.25, 7, 1);
    std::vector<std::string> expected = {
        // The scene into the scene texture.
        "framebuffer 21", "program 8", "iTime = 7.34999847", "iResolution = 64, 36", "iFader0 = 0",
        "iFader1 = 0", "iFader2 = 0", "iFader3 = 0", "iFader4 = 0", "iFader5 = 0", "iFader6 = 0",
        "iFader7 = 0",
        // Post pass 1 reads it and draws into the post texture.
        "framebuffer 22", "program 3", "iResolution = 64, 36", "iFSAA = 9", "iChannel0 = 0",
        "iTime = 100.25", "unit 0",
        // Post pass 2 reads that and draws into the scene texture again.
        "framebuffer 21", "program 2", "iResolution = 64, 36", "iFontWidth = 26", "iTime = 100.25",
        "iChannel0 = 0", "iFont = 1", "iFSAA = 9", "unit 0", "unit 1",
        // The final pass onto the target, with the controllers' values.
        "framebuffer 7", "program 4", "iShowDebugInfo = 1", "iResolution = 64, 36",
        "iFontWidth = 26", "iTime = 100.25", "iChannel0 = 0", "iFont = 1"};
    for (int k = 0; k < 8; k++) {
        expected.push_back(format("iFader%g = %.9g", k, k == 2 ? 1.0f : 0.0f));
        expected.push_back(format("iDial%g = %.9g", k, k == 7 ? 64.0f / 127.0f : 0.0f));
    }
    expected.insert(expected.end(), {"unit 0", "unit 1"});
    EXPECT_EQ(glCalls, expected);
}

// The warm-up draws what the first frame of each scene program draws, with the same
// uniforms, targets and textures (only the viewport is smaller), so that the driver
// compiles exactly what that frame will need; each program once, frameTime untouched.
TEST_F(FrameTest, WarmUpDrawsTheFirstFrameOfEverySceneProgramOnce) {
    std::vector<std::string> expected;
    std::vector<int> programs;
    for (const SceneInterval &scene : sceneTable) {
        if (std::find(programs.begin(), programs.end(), scene.program) != programs.end()) continue;
        programs.push_back(scene.program);
        glCalls.clear();
        renderFrame(scene.startTime, 7, 0);
        expected.insert(expected.end(), glCalls.begin(), glCalls.end());
    }
    EXPECT_EQ(programs.size(), 6u);  // programs 5 to 10
    frameTime = 12.5;
    glCalls.clear();
    warmUpFrame(7);
    EXPECT_EQ(glCalls, expected);
    EXPECT_EQ(frameTime, 12.5);
}

TEST_F(FrameTest, MainLoopSwapsThenRendersTheClocksTime) {
    seekAudio(30.959999084472656, 188.0);
    fakePlatform.audioPosition = 44100;
    fakePlatform.quitAfterPumps = 2;
    runMainLoop();
    EXPECT_EQ(fakePlatform.swaps, 3);
    EXPECT_EQ(demoClock.currentTime, 31.959999084472656);
    EXPECT_EQ(frameTime, 31.959999084472656);
    EXPECT_EQ(std::count(glCalls.begin(), glCalls.end(), "program 6"), 2);
}

TEST_F(FrameTest, TheEndTimeIsStillShownAndTheNextClockValueEndsWithCodeZero) {
    seekAudio(188.0, 188.0);
    fakePlatform.quitAfterPumps = 1;
    runMainLoop();
    EXPECT_EQ(frameTime, 188.0);
    fakePlatform.audioPosition = 1;
    fakePlatform.quitAfterPumps = -1;
    EXPECT_EXIT(runMainLoop(), ::testing::ExitedWithCode(0), "");
}

TEST_F(FrameTest, OverrideOutOfBoundsLogsAndLeavesTheDemoStandingAtZero) {
    fakePlatform.calls.clear();
    testing::internal::CaptureStdout();
    applySceneOverride(-1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Midi scene override failed - index out of bounds: -1");
    EXPECT_TRUE(fakePlatform.calls.empty());  // no reset, no buffer written
    fakePlatform.quitAfterPumps = 3;
    runMainLoop();
    EXPECT_EQ(demoClock.currentTime, 0.0);
    EXPECT_EQ(std::count(glCalls.begin(), glCalls.end(), "iTime = 0"), 3 * 4);
}

TEST_F(FrameTest, OverrideSeeksToTheScenesStart) {
    applySceneOverride(4);
    EXPECT_EQ(demoClock.startOffset, 123.2699966430664);
    EXPECT_EQ(demoClock.endTime, 188.0);
    fakePlatform.quitAfterPumps = 1;
    runMainLoop();
    EXPECT_EQ(glCalls[1], "program 10");
}

}  // namespace
