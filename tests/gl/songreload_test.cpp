// The song rendered again while it plays, on a real (headless) GL context, at N = 64
// (4096 frames a block) with a small stand-in for the music shader: its left word is the
// frame's number in its block, its right word the raw half float of the first note's
// pitch in the score texture, so that every block it renders for a new score differs from
// one for the old. The buffer starts as a pattern standing for the old song; a changed
// note reaches six blocks.
#include <cmath>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "base/settings.h"
#include "glsl_sources.h"
#include "music/score.h"
#include "music/scorereach.h"
#include "music/sfxrenderer.h"
#include "music/songreload.h"
#include "tests/common/scorepack.h"
#include "tests/gl/glfixture.h"

namespace {

const int size = 64, blockFrames = size * size;
const int pitchWord = scoreTables[TableNotePitch].firstWord;  // note 0's pitch

std::string standInShader() {
    int texel = pitchWord / 2;
    return "#version 130\n"
           "uniform float iSampleRate, iBlockOffset, iTexSize, iSequenceWidth;\n"
           "uniform sampler2D iSequence;\n"
           "out vec4 colour;\n"
           "void main() {\n"
           "    float frame = floor(gl_FragCoord.y)*iTexSize + floor(gl_FragCoord.x);\n"
           "    vec4 score = texelFetch(iSequence, ivec2(" +
           std::to_string(texel % ScoreTextureWidth) + ", " +
           std::to_string(texel / ScoreTextureWidth) +
           "), 0);\n"
           "    colour = vec4(mod(frame, 256.)/255., floor(frame/256.)/255., score." +
           (pitchWord % 2 ? "ba" : "rg") +
           ");\n"
           "}\n";
}

// Track 0 plays note 0 (pattern 0, an eighth of a beat long, release 0.125) at beat 4.
std::vector<uint8_t> scoreWithPitch(float pitch) {
    std::vector<Track> tracks(NTRK, {119, .5f, .125f, 0, .125f, {{100, 101, 1}}});
    tracks[0].modules = {{4, 8, 0}};
    std::array<float, NDRM> drumRel{};
    return packScore(tracks, {{{0, .125f, pitch, 1, 0}}, {{0, 1, 20, 1, 0}}}, drumRel);
}

// The old song: a pattern no render gives.
int16_t oldSample(size_t value) { return (int16_t)((long long)(value * 7919 % 40000) - 20000); }

// What the stand-in renders at frame of a block for a score whose first pitch is pitch:
// the words turned into signed samples.
int16_t newSample(int frame, int channel, float pitch) {
    return (int16_t)((channel == 0 ? frame : toHalf(pitch)) ^ 0x8000);
}

class SongReloadTest : public GlTest {
protected:
    std::string shader = standInShader();
    std::vector<uint8_t> oldScore = scoreWithPitch(24);
    std::vector<int16_t> before;
    std::vector<int> reached;

    void SetUp() override {
        demoSettings = DemoSettings();
        setSfxTextureSize(size);
        sfxShaderSource = shader.c_str();
        sfxScoreImage = oldScore.data();
        testing::internal::CaptureStdout();
        initSfxRenderer();
        testing::internal::GetCapturedStdout();
        for (size_t i = 0; i < 2 * (size_t)totalFrames; i++) sampleBuffer[i] = oldSample(i);
        before.assign(sampleBuffer, sampleBuffer + 2 * (size_t)totalFrames);
        std::vector<uint8_t> newScore = scoreWithPitch(26);
        reached =
            blocksOfBeats(scoreChangeBeats(oldScore.data(), newScore.data()), size, blockCount);
    }
    void TearDown() override {
        sfxScoreImage = sequenceImage;
        sfxShaderSource = glsl_music_music;
    }

    const int16_t *block(int b) const { return sampleBuffer + 2 * (size_t)b * blockFrames; }
    const int16_t *blockBefore(int b) const { return before.data() + 2 * (size_t)b * blockFrames; }
    bool untouched(int b) const {
        return memcmp(block(b), blockBefore(b), 4 * (size_t)blockFrames) == 0;
    }
    // Frames of block b that differ from expected(frame, channel, old sample).
    template <typename Expected>
    int wrongFrames(int b, Expected expected) const {
        int wrong = 0;
        for (int frame = 0; frame < blockFrames; frame++)
            for (int channel = 0; channel < 2; channel++)
                wrong += block(b)[2 * frame + channel] !=
                         expected(frame, channel, blockBefore(b)[2 * frame + channel]);
        return wrong;
    }
    // Seconds: the middle of block b.
    static double middleOf(int b) { return (b * blockFrames + blockFrames / 2) / 44100.0; }
    static void steps(double playhead, int count) {
        for (int i = 0; i < count; i++) stepSongReload(playhead);
    }
};

// The old and new sample mixed as the switch fades: new's share / 441, rounded.
int16_t mix(int16_t old, int16_t fresh, int share) {
    return (int16_t)std::lround(old + (double)(fresh - old) * share / 441.0);
}

TEST_F(SongReloadTest, RendersTheReachedBlocksAndWritesEachWhereThePlayheadIsNot) {
    // Beats 4 to 4.25 are 7.74 s to 8.23 s: blocks 83 to 88.
    ASSERT_EQ(reached, (std::vector<int>{83, 84, 85, 86, 87, 88}));
    std::vector<uint8_t> newScore = scoreWithPitch(26);
    testing::internal::CaptureStdout();
    startSongReload(newScore.data(), 0);

    // The playhead in block 84: block 83 is behind it, 85 to 87 lie within the device's
    // read-ahead (0.25 s, 2.7 blocks), 88 beyond it. Each step renders at least a band.
    double playhead = middleOf(84);
    steps(playhead, 12);
    EXPECT_TRUE(songReloadBusy());
    int blocksRead = 0;
    for (int b = 0; b < blockCount; b++)
        if (b < 83 || b > 88) blocksRead += !untouched(b);
    EXPECT_EQ(blocksRead, 0) << "blocks outside the reach were written";
    for (int b : {84, 85, 86, 87}) EXPECT_TRUE(untouched(b)) << "block " << b << " written early";
    // Block 83 fades back to the old block 84 over its last 441 frames; block 88 fades in
    // from the old block 87 over its first 441.
    EXPECT_EQ(wrongFrames(83,
                          [](int frame, int channel, int16_t old) {
                              int16_t fresh = newSample(frame, channel, 26);
                              int left = blockFrames - 1 - frame;
                              return left < 441 ? mix(old, fresh, left) : fresh;
                          }),
              0);
    EXPECT_EQ(wrongFrames(88,
                          [](int frame, int channel, int16_t old) {
                              int16_t fresh = newSample(frame, channel, 26);
                              return frame < 441 ? mix(old, fresh, frame) : fresh;
                          }),
              0);
    // The first frame after the boundary is still the old one.
    EXPECT_EQ(block(88)[0], blockBefore(88)[0]);
    EXPECT_NE(block(88)[2 * 441], blockBefore(88)[2 * 441]);

    // Once the playhead has left them, the kept blocks are written and the faded edges get
    // the new song back.
    steps(middleOf(90), 2);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(songReloadBusy());
    for (int b = 83; b <= 88; b++)
        EXPECT_EQ(wrongFrames(b, [](int frame, int channel,
                                    int16_t) { return newSample(frame, channel, 26); }),
                  0)
            << "block " << b;
    blocksRead = 0;
    for (int b = 0; b < blockCount; b++)
        if (b < 83 || b > 88) blocksRead += !untouched(b);
    EXPECT_EQ(blocksRead, 0);
    EXPECT_TRUE(std::regex_search(
        log, std::regex("^Song reloaded: 6 of 2025 blocks rendered in [0-9]+\\.[0-9]{2} s\n$")))
        << log;
}

TEST_F(SongReloadTest, StoppedTheDeviceTakesEveryBlockAndIsToBeSoughtAfresh) {
    // Paused with the playhead in block 84, as at the end of the demo: the blocks the
    // playhead is in and near are written too, each write that reached them asking for a
    // seek, and the song is then the new one throughout, with no faded edge left.
    std::vector<uint8_t> newScore = scoreWithPitch(26);
    testing::internal::CaptureStdout();
    startSongReload(newScore.data(), 0);
    int seeks = 0, turns = 0;
    for (; songReloadBusy() && turns < 100; turns++)
        seeks += stepSongReload(middleOf(84), 0.008, true);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(songReloadBusy()) << "after " << turns << " turns";
    EXPECT_GE(seeks, 1);
    for (int b = 83; b <= 88; b++)
        EXPECT_EQ(wrongFrames(b, [](int frame, int channel,
                                    int16_t) { return newSample(frame, channel, 26); }),
                  0)
            << "block " << b;
    EXPECT_NE(log.find("Song reloaded: 6 of 2025 blocks rendered in "), std::string::npos) << log;
    // Nothing left to write: no more seeks.
    EXPECT_FALSE(stepSongReload(middleOf(84), 0.008, true));
}

TEST_F(SongReloadTest, ANewScoreTakesOverTheBlocksNotYetWritten) {
    std::vector<uint8_t> first = scoreWithPitch(26), second = scoreWithPitch(28);
    testing::internal::CaptureStdout();
    startSongReload(first.data(), 0);
    // Blocks 84 to 87 are rendered for the first score and kept while the playhead is near.
    steps(middleOf(84), 12);
    startSongReload(second.data(), 0);
    steps(middleOf(90), 12);
    std::string log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(songReloadBusy());
    for (int b = 83; b <= 88; b++)
        EXPECT_EQ(wrongFrames(b, [](int frame, int channel,
                                    int16_t) { return newSample(frame, channel, 28); }),
                  0)
            << "block " << b;
    EXPECT_NE(log.find("Song reloaded: 6 of 2025 blocks rendered in "), std::string::npos) << log;
    // The same score again reaches nothing, and says so at once.
    testing::internal::CaptureStdout();
    startSongReload(second.data(), 0);
    log = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(songReloadBusy());
    EXPECT_TRUE(std::regex_search(
        log, std::regex("^Song reloaded: 0 of 2025 blocks rendered in 0\\.00 s\n$")))
        << log;
}

}  // namespace
