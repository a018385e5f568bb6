// The pass chain on llvmpipe with stand-in shaders: each post pass reads the pixel to
// the right of its own from the texture of the pass before, so the final picture is
// the scene moved by exactly two pixels only if every pass read a finished image of
// its predecessor and none sampled the texture it was drawing into.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/settings.h"
#include "launcher/demowindow.h"
#include "shaders/shadertables.h"
#include "tests/gl/glfixture.h"
#include "timeline/frame.h"
#include "timeline/sceneframebuffer.h"

namespace {

// Scene: red is 7x mod 64 and green the row, in steps of 1/255 that survive the RGBA8
// textures exactly; blue is the scene's own time, a fraction of 8 s.
const char *const sceneSource =
    "#version 130\n"
    "uniform float iTime;\n"
    "uniform vec2 iResolution;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    vec2 p = floor(gl_FragCoord.xy);\n"
    "    colour = vec4(mod(7.*p.x, 64.)/255., p.y/255., fract(iTime/8.), 1.);\n"
    "}\n";

const char *const shiftSource =
    "#version 130\n"
    "uniform sampler2D iChannel0;\n"
    "uniform vec2 iResolution;\n"
    "out vec4 colour;\n"
    "void main() { colour = texture(iChannel0, (gl_FragCoord.xy + vec2(1., 0.))/iResolution); }\n";

const char *const copySource =
    "#version 130\n"
    "uniform sampler2D iChannel0;\n"
    "uniform vec2 iResolution;\n"
    "out vec4 colour;\n"
    "void main() { colour = texture(iChannel0, gl_FragCoord.xy/iResolution); }\n";

class FrameChainTest : public GlTest {
protected:
    ShaderSymbol symbols[3] = {{0, GL_FRAGMENT_SHADER, sceneSource, 0, 0, nullptr},
                               {0, GL_FRAGMENT_SHADER, shiftSource, 0, 0, nullptr},
                               {0, GL_FRAGMENT_SHADER, copySource, 0, 0, nullptr}};
    const uint16_t sceneSymbol[1] = {0}, shiftSymbol[1] = {1}, copySymbol[1] = {2};
    ShaderProgram saved[ProgramCount];

    void SetUp() override {
        memcpy(saved, programTable, sizeof saved);
        for (int p = PostPass2Program; p < ProgramCount; p++) {
            ShaderProgram &program = programTable[p];
            program.log = nullptr;  // the saved record keeps its own log
            program.symbolCount = 1;
            program.symbols = p >= ForestMountainsProgram ? sceneSymbol
                              : p == FinalPassProgram     ? copySymbol
                                                          : shiftSymbol;
            linkProgram(program, symbols);
            ASSERT_EQ(program.linkStatus, 1) << program.log;
        }
        demoSettings = DemoSettings();
        demoSettings.width = 64;
        demoSettings.height = 36;
        createSceneFramebuffer();
    }

    void TearDown() override {
        for (int p = PostPass2Program; p < ProgramCount; p++) free(programTable[p].log);
        memcpy(programTable, saved, sizeof saved);
    }
};

TEST_F(FrameChainTest, EachPassReadsTheFinishedImageOfThePassBefore) {
    GLuint texture = 0, target = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 64, 36, 0, GL_RGBA, GL_FLOAT, nullptr);
    glGenFramebuffers(1, &target);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);

    renderFrame(100.25, target, 0);  // Mountains, 7.35 s into the scene

    std::vector<float> pixels(64 * 36 * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glReadPixels(0, 0, 64, 36, GL_RGBA, GL_FLOAT, pixels.data());
    const float sceneBlue = 7.3499984741211f / 8.0f;
    int wrong = 0;
    for (int y = 0; y < 36; y++)
        for (int x = 0; x < 64; x++) {
            const float *pixel = &pixels[(y * 64 + x) * 4];
            const float red = (float)((7 * ((x + 2) % 64)) % 64);  // in 255ths
            if (fabsf(pixel[0] * 255 - red) > 0.01f || fabsf(pixel[1] * 255 - y) > 0.01f ||
                fabsf(pixel[2] - sceneBlue) > 0.5f / 255.0f) {
                if (wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " is " << pixel[0] * 255 << ","
                                  << pixel[1] * 255 << "," << pixel[2] * 255;
            }
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
