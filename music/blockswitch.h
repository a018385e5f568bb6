// The switch of the playing song from its old samples to newly rendered ones, block by
// block, while the audio device reads the same buffer: a block is written only where the
// device is not reading, and where the buffer goes on from an older song's samples to the
// new ones the first 10 ms after the boundary fade from the old to the new.
#pragma once

#include <cstdint>
#include <vector>

// Sample frames over which a block's edge fades between the songs: 10 ms (less in blocks
// shorter than two of them).
constexpr int CrossfadeFrames = 441;

struct SwitchBlock {
    bool stale;                     // holds samples of an older song that the new one changes
    std::vector<int16_t> rendered;  // the new song's samples, waiting to be written; or empty
    // Written with an edge faded to an older song's samples, because the block beside
    // still held them: the new song's samples of that edge, to be put back once both
    // sides hold the new song. Empty for an edge that holds the new song.
    std::vector<int16_t> head, tail;
};

struct BlockSwitch {
    int16_t *song;    // the playing sample buffer: interleaved stereo, blockCount blocks
    int blockFrames;  // sample frames per block
    std::vector<SwitchBlock> blocks;
};

// Where the device is: it has read every sample frame before heard, and may read any frame
// before readAhead before the writes of this turn are done.
struct PlayWindow {
    double heard;      // sample frames
    double readAhead;  // sample frames
};

// Whether sample frames first to end - 1 lie wholly behind the device or wholly beyond
// what it may read.
bool regionWritable(const PlayWindow &window, double first, double end);

// Writes every rendered block that lies outside window into the song, ascending, and then
// puts back the new samples of the faded edges at each boundary whose two blocks hold the
// new song, where the window lets it. A block's edge next to a block that holds an older
// song there is faded from the samples it replaces, unless those are already the new ones
// at the boundary frame. Returns the number of blocks written.
int writeRenderedBlocks(BlockSwitch &state, const PlayWindow &window);

// The stale block not yet rendered that is needed first: the nearest to playhead (a sample
// frame), counting a block that the playhead is in as far as the rest of it, since it is
// written only once the playhead has left it; a block ahead first at equal distance. -1
// when none is left.
int nextBlockToRender(const BlockSwitch &state, double playhead);

// Whether every stale block is written and every faded edge put back.
bool blockSwitchDone(const BlockSwitch &state);
// Whether a stale block is still to be written.
bool blockSwitchStale(const BlockSwitch &state);
