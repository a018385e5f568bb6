// Every boundary between two blocks stays continuous: the samples on its two sides are of
// the same song, or one side fades into the other's. A side holds an older song when its
// block is stale or its edge there was faded; a block written next to such a side fades
// its own edge from the samples it replaces, which met that side before. Once both blocks
// hold the new song, their faded edges are put back to it together, where the device is
// not reading.
#include "music/blockswitch.h"

#include <algorithm>
#include <cmath>
#include <cstring>

static int fadeFrames(const BlockSwitch &state) {
    return std::min(CrossfadeFrames, state.blockFrames / 2);
}

static int16_t *framesAt(const BlockSwitch &state, long long frame) {
    return state.song + 2 * frame;
}

// old and fresh mixed: fresh's weight share / frames, rounded.
static int16_t mixSample(int16_t old, int16_t fresh, int share, int frames) {
    return (int16_t)std::lround(old + (double)(fresh - old) * share / frames);
}

bool regionWritable(const PlayWindow &window, double first, double end) {
    return end <= window.heard || first >= window.readAhead;
}

// The samples of block b's head (or tail) are of an older song.
static bool headOlder(const BlockSwitch &state, int b) {
    return state.blocks[b].stale || !state.blocks[b].head.empty();
}
static bool tailOlder(const BlockSwitch &state, int b) {
    return state.blocks[b].stale || !state.blocks[b].tail.empty();
}

// Puts back the new samples of block b's faded head (or tail).
static void restoreHead(BlockSwitch &state, int b) {
    SwitchBlock &block = state.blocks[b];
    long long first = (long long)b * state.blockFrames;
    memcpy(framesAt(state, first), block.head.data(), block.head.size() * sizeof(int16_t));
    std::vector<int16_t>().swap(block.head);
}
static void restoreTail(BlockSwitch &state, int b) {
    SwitchBlock &block = state.blocks[b];
    long long first = (long long)(b + 1) * state.blockFrames - fadeFrames(state);
    memcpy(framesAt(state, first), block.tail.data(), block.tail.size() * sizeof(int16_t));
    std::vector<int16_t>().swap(block.tail);
}

static bool framesDiffer(const int16_t *a, const int16_t *b) {
    return a[0] != b[0] || a[1] != b[1];
}

static void writeBlock(BlockSwitch &state, int b) {
    SwitchBlock &block = state.blocks[b];
    const int frames = state.blockFrames, fade = fadeFrames(state);
    int16_t *out = framesAt(state, (long long)b * frames);
    const int16_t *fresh = block.rendered.data();

    // An edge fades where the block beside holds an older song there (the pass that
    // follows puts both edges back at once where the device lets it), unless the old and
    // the new samples are the same at the boundary frame.
    int last = (int)state.blocks.size() - 1;
    bool fadeHead = b > 0 && tailOlder(state, b - 1) && framesDiffer(out, fresh);
    bool fadeTail = b < last && headOlder(state, b + 1) &&
                    framesDiffer(out + 2 * (frames - 1), fresh + 2 * (frames - 1));

    block.head.clear();
    block.tail.clear();
    if (fadeHead) block.head.assign(fresh, fresh + 2 * fade);
    if (fadeTail) block.tail.assign(fresh + 2 * (frames - fade), fresh + 2 * frames);
    // The first frame after the boundary is the old sample, the frame after the fade the
    // new one; at the end the other way round, so that the last frame is the old one.
    for (int i = 0; i < 2 * fade && fadeHead; i++)
        out[i] = mixSample(out[i], fresh[i], i / 2, fade);
    int from = fadeHead ? 2 * fade : 0, to = fadeTail ? 2 * (frames - fade) : 2 * frames;
    memcpy(out + from, fresh + from, (size_t)(to - from) * sizeof(int16_t));
    for (int i = 2 * (frames - fade); i < 2 * frames && fadeTail; i++)
        out[i] = mixSample(out[i], fresh[i], (2 * frames - 1 - i) / 2, fade);

    block.stale = false;
    std::vector<int16_t>().swap(block.rendered);
}

// Puts back the faded edges at the boundary before block b where both sides hold the new
// song and the device is elsewhere.
static void mendBoundary(BlockSwitch &state, int b, const PlayWindow &window) {
    SwitchBlock &before = state.blocks[b - 1], &after = state.blocks[b];
    if (before.stale || after.stale || (before.tail.empty() && after.head.empty())) return;
    long long boundary = (long long)b * state.blockFrames;
    int fade = fadeFrames(state);
    if (!regionWritable(window, boundary - fade, boundary + fade)) return;
    if (!before.tail.empty()) restoreTail(state, b - 1);
    if (!after.head.empty()) restoreHead(state, b);
}

int writeRenderedBlocks(BlockSwitch &state, const PlayWindow &window) {
    int written = 0;
    for (int b = 0; b < (int)state.blocks.size(); b++) {
        if (state.blocks[b].rendered.empty()) continue;
        double first = (double)b * state.blockFrames;
        if (!regionWritable(window, first, first + state.blockFrames)) continue;
        writeBlock(state, b);
        written++;
    }
    for (int b = 1; b < (int)state.blocks.size(); b++) mendBoundary(state, b, window);
    return written;
}

int nextBlockToRender(const BlockSwitch &state, double playhead) {
    int best = -1;
    double bestDistance = 0.0;  // sample frames
    bool bestAhead = false;
    for (int b = 0; b < (int)state.blocks.size(); b++) {
        const SwitchBlock &block = state.blocks[b];
        if (!block.stale || !block.rendered.empty()) continue;
        double first = (double)b * state.blockFrames, end = first + state.blockFrames;
        bool ahead = first >= playhead;
        double distance = ahead            ? first - playhead
                          : playhead < end ? end - playhead
                                           : playhead - end;
        if (best < 0 || distance < bestDistance ||
            (distance == bestDistance && ahead && !bestAhead)) {
            best = b;
            bestDistance = distance;
            bestAhead = ahead;
        }
    }
    return best;
}

bool blockSwitchStale(const BlockSwitch &state) {
    for (const SwitchBlock &block : state.blocks)
        if (block.stale) return true;
    return false;
}

bool blockSwitchDone(const BlockSwitch &state) {
    for (const SwitchBlock &block : state.blocks)
        if (block.stale || !block.head.empty() || !block.tail.empty()) return false;
    return true;
}
