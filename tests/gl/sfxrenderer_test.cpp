// The block renderer on a real (headless) GL context, with a small stand-in for the
// music shader that writes the packed silence word (0x7fff) or each texel's frame
// number: the log, the block counts and sizes, the read-back into place, the
// conversion to signed samples and the mute.
#include <string>

#include "base/settings.h"
#include "music/sfxrenderer.h"
#include "tests/gl/glfixture.h"

namespace {

// Every sample frame: left and right words 0x7fff, the music shader's silence.
const char *const silenceShader =
    "#version 130\n"
    "uniform float iSampleRate, iBlockOffset, iTexSize, iSequenceWidth;\n"
    "uniform sampler2D iSequence;\n"
    "out vec4 colour;\n"
    "void main() { colour = vec4(1., 127./255., 1., 127./255.); }\n";

// The left word is the frame's number within its block (low 16 bits), the right word
// the block's index: shows where each texel lands in the buffer.
const char *const frameNumberShader =
    "#version 130\n"
    "uniform float iSampleRate, iBlockOffset, iTexSize, iSequenceWidth;\n"
    "uniform sampler2D iSequence;\n"
    "out vec4 colour;\n"
    "void main() {\n"
    "    float frame = floor(gl_FragCoord.y)*iTexSize + floor(gl_FragCoord.x);\n"
    "    float block = iBlockOffset/(iTexSize*iTexSize);\n"
    "    colour = vec4(mod(frame, 256.), mod(floor(frame/256.), 256.), mod(block, 256.),\n"
    "                  floor(block/256.))/255.;\n"
    "}\n";

class SfxRendererTest : public GlTest {
protected:
    void SetUp() override { demoSettings = DemoSettings(); }
    static std::string renderSong(const char *shader, int size, int muted) {
        sfxShaderSource = shader;
        setSfxTextureSize(size);
        demoSettings.muted = muted;
        testing::internal::CaptureStdout();
        initSfxRenderer();
        // Each block's line shows the progress it is given: here the loading's, the share
        // of the bar that the blocks before it fill.
        for (int block = 0; block < blockCount; block++)
            renderSfxBlock(block, (float)block * 0.5f / (float)blockCount);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(SfxRendererTest, LogsBuildsTheBufferAndConvertsSilenceToMinusOne) {
    std::string log = renderSong(silenceShader, 1024, 0);
    EXPECT_EQ(blockCount, 8);
    EXPECT_EQ(totalFrames, 8388608);
    std::string expected =
        "sequence texture width is: 59\n"
        "---> SFX shader:\n";
    ASSERT_EQ(log.substr(0, expected.size()), expected);
    EXPECT_NE(log.find("    Shader compilation successful.\n---> SFX program:\n"),
              std::string::npos);
    EXPECT_NE(log.find("    Program linking successful.\n++++ SFX shader created.\n"
                       "Rendering SFX block 0/8 -> 0.000000e+00\n"),
              std::string::npos);
    EXPECT_NE(log.find("Rendering SFX block 7/8 -> 4.375000e-01\n"), std::string::npos);
    int wrong = 0;
    for (int i = 0; i < 2 * totalFrames; i++) wrong += sampleBuffer[i] != -1;
    EXPECT_EQ(wrong, 0);
}

TEST_F(SfxRendererTest, MutedBlocksAreAllZero) {
    renderSong(silenceShader, 1024, 1);
    int wrong = 0;
    for (int i = 0; i < 2 * totalFrames; i++) wrong += sampleBuffer[i] != 0;
    EXPECT_EQ(wrong, 0);
}

TEST_F(SfxRendererTest, EachTexelLandsAtItsFrameAndEachBlockInItsPlace) {
    struct {
        int size, blocks, frames;
    } const sizes[] = {{128, 507, 8306688}, {256, 127, 8323072}, {512, 32, 8388608}};
    for (const auto &size : sizes) {
        std::string log = renderSong(frameNumberShader, size.size, 0);
        EXPECT_EQ(blockCount, size.blocks);
        EXPECT_EQ(totalFrames, size.frames);
        int blockFrames = size.size * size.size, wrong = 0;
        for (int frame = 0; frame < totalFrames; frame += 97) {
            // Signed: the unsigned code minus 32768.
            int left = (uint16_t)sampleBuffer[2 * frame] ^ 0x8000;
            int right = (uint16_t)sampleBuffer[2 * frame + 1] ^ 0x8000;
            wrong += left != (frame % blockFrames) % 65536 || right != frame / blockFrames;
        }
        EXPECT_EQ(wrong, 0) << size.size;
        EXPECT_NE(log.find("Rendering SFX block " + std::to_string(size.blocks - 1) + "/" +
                           std::to_string(size.blocks) + " -> "),
                  std::string::npos);
    }
}

}  // namespace
