// The switch of blocks in a playing buffer, without GL: six blocks of 1000 frames holding
// the old song (every sample 1000) and rendered blocks of the new one (every sample 3000,
// or a given value at the boundary frames), written as the playhead moves.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "music/blockswitch.h"

namespace {

const int blockFrames = 1000, blocks = 6;
const int16_t oldSample = 1000, newSample = 3000;

struct Fixture {
    std::vector<int16_t> song = std::vector<int16_t>(2 * blockFrames * blocks, oldSample);
    BlockSwitch state;
    Fixture(std::vector<int> stale) {
        state.song = song.data();
        state.blockFrames = blockFrames;
        state.blocks.assign(blocks, SwitchBlock());
        for (int b : stale) state.blocks[b].stale = true;
    }
    void render(int b, int16_t value = newSample) {
        state.blocks[b].rendered.assign(2 * blockFrames, value);
    }
    int16_t at(int block, int frame, int channel = 0) const {
        return song[2 * ((size_t)block * blockFrames + frame) + channel];
    }
};

// The sample a fade gives frame i of 441 after the boundary: old at the boundary, then
// towards new by i/441.
int16_t faded(int i) { return (int16_t)(oldSample + (newSample - oldSample) * i / 441.0 + 0.5); }

// Every frame of block b, both channels, as expected(frame).
template <typename Expected>
void expectBlock(const Fixture &f, int b, Expected expected, const char *what) {
    int wrong = 0, first = -1;
    for (int frame = 0; frame < blockFrames; frame++)
        for (int channel = 0; channel < 2; channel++)
            if (f.at(b, frame, channel) != expected(frame)) {
                wrong++;
                if (first < 0) first = frame;
            }
    EXPECT_EQ(wrong, 0) << what << ": block " << b << ", first wrong frame " << first;
}

TEST(BlockSwitch, BlocksAreWrittenWhereTheDeviceIsNotReadingAndTheirEdgesFadeToTheOldSong) {
    Fixture f({1, 2, 3});
    for (int b : {1, 2, 3}) f.render(b);
    auto old = [](int) { return oldSample; };
    auto fresh = [](int) { return newSample; };

    // The playhead in block 1, the device reading up to frame 3000: block 3 alone can be
    // written; block 2 beside it still holds the old song, so its head fades in.
    EXPECT_EQ(writeRenderedBlocks(f.state, {1500, 3000}), 1);
    expectBlock(
        f, 3, [](int i) { return i < 441 ? faded(i) : newSample; }, "head faded in");
    for (int b : {0, 1, 2, 4, 5}) expectBlock(f, b, old, "not yet written");
    EXPECT_FALSE(blockSwitchDone(f.state));

    // The playhead in block 3: blocks 1 and 2 lie behind it. Block 1's tail first fades back
    // to the old block 2, and both edges get the new song back once block 2 is written;
    // block 2's own tail meets block 3's faded head, whose edge the device may read, so it
    // fades out to it.
    EXPECT_EQ(writeRenderedBlocks(f.state, {3100, 5000}), 2);
    expectBlock(f, 1, fresh, "written behind the playhead");
    expectBlock(
        f, 2, [](int i) { return i < blockFrames - 441 ? newSample : faded(999 - i); },
        "tail faded out to the old head beside");
    expectBlock(
        f, 3, [](int i) { return i < 441 ? faded(i) : newSample; }, "still faded in");
    for (int b : {0, 4, 5}) expectBlock(f, b, old, "never stale");
    EXPECT_FALSE(blockSwitchDone(f.state));
    EXPECT_FALSE(blockSwitchStale(f.state));

    // Once the playhead is past the boundary, both faded edges get the new song back.
    EXPECT_EQ(writeRenderedBlocks(f.state, {3500, 5000}), 0);
    for (int b : {1, 2, 3}) expectBlock(f, b, fresh, "the new song throughout");
    for (int b : {0, 4, 5}) expectBlock(f, b, old, "never stale");
    EXPECT_TRUE(blockSwitchDone(f.state));
}

TEST(BlockSwitch, NoFadeWhereTheOldAndNewSamplesMeetAtTheBoundary) {
    Fixture f({2, 3});
    f.render(3, oldSample);  // the new song has the old sample at the boundary
    EXPECT_EQ(writeRenderedBlocks(f.state, {0, 0}), 1);
    expectBlock(
        f, 3, [](int) { return oldSample; }, "written as it is");
    EXPECT_TRUE(f.state.blocks[3].head.empty());
    EXPECT_TRUE(f.state.blocks[3].tail.empty());
}

TEST(BlockSwitch, TheRegionMustLieWhollyBehindTheDeviceOrBeyondItsReadAhead) {
    const PlayWindow window = {1500, 3000};
    struct Case {
        const char *what;
        double first, end;  // sample frames
        bool writable;
    };
    // clang-format off
    const Case cases[] = {
        {"wholly behind",                    0,    1500, true},
        {"ending on the playhead's frame",   500,  1501, false},
        {"the playhead inside",              1000, 2000, false},
        {"inside the read-ahead",            2000, 3000, false},
        {"starting where it ends",           3000, 4000, true},
    };
    // clang-format on
    for (const Case &c : cases)
        EXPECT_EQ(regionWritable(window, c.first, c.end), c.writable) << c.what;
}

TEST(BlockSwitch, TheBlockNeededFirstIsRenderedFirst) {
    struct Case {
        const char *what;
        std::vector<int> stale, rendered;
        double playhead;  // sample frames
        int next;
    };
    // clang-format off
    const Case cases[] = {
        {"ahead before behind at equal distance",        {1, 3},    {},  2500, 3},
        {"the nearer one behind before one far ahead",   {1, 4},    {},  2200, 1},
        {"the playhead's block counts the rest of it",   {2, 4},    {},  2100, 2},
        {"so the block after it comes first",            {2, 3},    {},  2100, 3},
        {"a block far behind comes last",                {0, 2, 5}, {},  4900, 5},
        {"rendered blocks wait to be written, not drawn", {3},      {3}, 0,    -1},
        {"nothing stale",                                {},        {},  0,    -1},
    };
    // clang-format on
    for (const Case &c : cases) {
        Fixture f(c.stale);
        for (int b : c.rendered) f.render(b);
        EXPECT_EQ(nextBlockToRender(f.state, c.playhead), c.next) << c.what;
    }
}

}  // namespace
