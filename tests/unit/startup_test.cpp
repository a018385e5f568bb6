// The start-up's table and its song span, without GL: each row is the step of its
// index (the steps are run by id), and a span of sample frames or seconds picks exactly
// the music blocks that overlap it, as the demo's loading and the capture ask.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "base/constants.h"
#include "base/settings.h"
#include "launcher/startup.h"
#include "platform/platform.h"

namespace {

TEST(StartupTable, EachRowIsTheStepOfItsIndex) {
    for (int i = 0; i < StartupStepCount; i++) EXPECT_EQ(startupSteps[i].id, i) << "row " << i;
}

// The blocks 0 to count - 1 that the song step renders.
std::vector<int> blocksInSpan(int count) {
    std::vector<int> blocks;
    for (int block = 0; block < count; block++)
        if (songBlockInSpan(block)) blocks.push_back(block);
    return blocks;
}

TEST(SongSpan, PicksTheBlocksThatOverlapIt) {
    demoSettings = DemoSettings();
    setSfxTextureSize(128);  // 16384 frames a block: 507 blocks
    struct {
        double first, end;  // sample frames
        std::vector<int> blocks;
    } const cases[] = {
        {0.0, 16384.0, {0}},         // exactly block 0: its end is not block 1's
        {16383.0, 16385.0, {0, 1}},  // one frame on each side of the edge
        {16384.0, 16384.0, {}},      // empty at an edge
        {20000.0, 20000.0, {1}},     // empty inside a block: as the capture has it
        {8290800.0, 9e18, {506}},    // from 188 s to the end: the last block alone
        {-5.0, 1.0, {0}},
    };
    for (const auto &c : cases) {
        limitSongFrames(c.first, c.end);
        EXPECT_EQ(blocksInSpan(507), c.blocks) << c.first << " to " << c.end;
    }
    // The whole song of the capture: INT64_MAX frames from 0.
    limitSongFrames(0.0, (double)INT64_MAX);
    EXPECT_EQ(blocksInSpan(507).size(), 507u);
    // The demo's span, 0 to 188 s, covers every block of every block size.
    for (int size : {128, 256, 512, 1024}) {
        setSfxTextureSize(size);
        int count = (int)((double)SampleRate * DemoLength / (double)(size * size) + 1.0);
        limitSongRender(0.0, DemoLength);
        EXPECT_EQ((int)blocksInSpan(count).size(), count) << "N = " << size;
    }
    // Seconds are the frames at 44100 per second: 23 s to 24 s at N = 1024.
    setSfxTextureSize(1024);
    limitSongRender(23.0, 24.0);
    EXPECT_EQ(blocksInSpan(8), (std::vector<int>{0, 1}));
    limitSongRender(0.0, DemoLength);
}

}  // namespace
