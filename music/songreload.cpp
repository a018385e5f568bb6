// The reload: which blocks a change reaches (music/scorereach.h), their rendering into
// buffers of their own in rows paced to a frame's budget, and their switch into the
// playing song (music/blockswitch.h).
#include "music/songreload.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "base/constants.h"
#include "base/log.h"
#include "base/settings.h"
#include "music/blockswitch.h"
#include "music/score.h"
#include "music/scorereach.h"
#include "music/sfxrenderer.h"

typedef std::chrono::steady_clock ReloadClock;

static struct {
    int setUp;                          // sfxSetUps when the state below was set up; 0: never
    std::vector<unsigned char> score;   // the score of the song playing, or being rendered
    SfxProgram program;                 // the music shader that renders it
    GLuint scoreTexture;                // score's texture, 0 before the first reload
    BlockSwitch blocks;                 // the playing buffer's blocks
    int renderingBlock;                 // the block being drawn, -1 for none
    int rowsDrawn;                      // texels: its rows drawn so far
    double secondsPerFragment;          // seconds: the program's pace, 0 before its first rows
    int blocksRendered;                 // blocks rendered since the last start
    bool reportDue;                     // the log line is still to be written
    ReloadClock::time_point startedAt;  // the last start
} reload;

static void reportReloaded() {
    double seconds = std::chrono::duration<double>(ReloadClock::now() - reload.startedAt).count();
    logPrintf("Song reloaded: %d of %d blocks rendered in %.2f s\n", reload.blocksRendered,
              blockCount, seconds);
    reload.reportDue = false;
}

void startSongReload(const unsigned char *newImage, GLuint musicProgram) {
    if (!sampleBuffer || blockCount == 0) return;
    const size_t imageBytes = (size_t)ScoreTextureWidth * ScoreTextureWidth * 4;
    if (reload.setUp != sfxSetUps) {
        reload.score.assign(sfxScoreImage, sfxScoreImage + imageBytes);
        reload.program = sfxSongProgram();
        reload.blocks.song = sampleBuffer;
        reload.blocks.blockFrames = demoSettings.sfxBlockSize;
        reload.blocks.blocks.assign((size_t)blockCount, SwitchBlock());
        reload.secondsPerFragment = 0.0;
        reload.setUp = sfxSetUps;
    }
    std::vector<int> changed;
    if (musicProgram != 0) {
        reload.program = findSfxUniforms(musicProgram);
        reload.secondsPerFragment = 0.0;
        for (int block = 0; block < blockCount; block++) changed.push_back(block);
    } else {
        changed = blocksOfBeats(scoreChangeBeats(reload.score.data(), newImage),
                                (int)demoSettings.sfxTextureSize, blockCount);
    }
    // A muted song is silence whatever the score.
    if (demoSettings.muted) changed.clear();
    reload.score.assign(newImage, newImage + imageBytes);

    GLint boundTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
    if (reload.scoreTexture) glDeleteTextures(1, &reload.scoreTexture);
    reload.scoreTexture = uploadScoreTexture(newImage);
    glBindTexture(GL_TEXTURE_2D, (GLuint)boundTexture);

    // Rendered blocks not yet written are of the score before: drawn again with the rest.
    for (SwitchBlock &block : reload.blocks.blocks) std::vector<int16_t>().swap(block.rendered);
    for (int b : changed) {
        SwitchBlock &block = reload.blocks.blocks[(size_t)b];
        block.stale = true;
        std::vector<int16_t>().swap(block.head);
        std::vector<int16_t>().swap(block.tail);
    }
    reload.renderingBlock = -1;
    reload.blocksRendered = 0;
    reload.startedAt = ReloadClock::now();
    reload.reportDue = true;
    if (!blockSwitchStale(reload.blocks)) reportReloaded();
}

// Where the device is, playhead seconds into the song and seconds later.
static PlayWindow playWindow(double playhead, double later) {
    // The buffer's frame being played is never beyond playhead * 44100; one frame less
    // leaves room for the rounding of the seek.
    return {std::floor(playhead * SampleRate) - 1.0,
            std::ceil((playhead + later + ReloadReadAhead) * SampleRate)};
}

// Draws the next rows of the block being rendered, as many as the pace says fit in
// seconds (at least two; an even number keeps 2 x 2 blocks of fragments whole), and reads
// the block back into its buffer once all are drawn.
static void drawNextRows(double seconds) {
    const int size = (int)demoSettings.sfxTextureSize;  // texels
    const double firstBandFragments = 4096.0;
    double fragments =
        reload.secondsPerFragment > 0.0 ? seconds / reload.secondsPerFragment : firstBandFragments;
    int rows = (int)std::min(fragments / size, (double)size) / 2 * 2;
    rows = std::min(std::max(rows, 2), size - reload.rowsDrawn);

    auto start = ReloadClock::now();
    drawSfxBlockRows(reload.program, reload.scoreTexture, reload.renderingBlock, reload.rowsDrawn,
                     rows);
    glFinish();
    double took = std::chrono::duration<double>(ReloadClock::now() - start).count();
    reload.secondsPerFragment = std::max(took, 1e-6) / ((double)rows * size);
    reload.rowsDrawn += rows;
    if (reload.rowsDrawn < size) return;

    SwitchBlock &block = reload.blocks.blocks[(size_t)reload.renderingBlock];
    block.rendered.resize(2 * (size_t)demoSettings.sfxBlockSize);
    readSfxBlock(block.rendered.data());
    reload.blocksRendered++;
    reload.renderingBlock = -1;
}

// The blocks and faded edges still to be written.
static int unwritten(const BlockSwitch &state) {
    int count = 0;
    for (const SwitchBlock &block : state.blocks)
        count += !block.rendered.empty() + !block.head.empty() + !block.tail.empty();
    return count;
}

bool stepSongReload(double playhead, double budget, bool stopped) {
    if (!songReloadBusy()) return false;
    auto start = ReloadClock::now();
    GLint framebuffer = 0, program = 0, activeTexture = 0, texture = 0, viewport[4];
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);

    writeRenderedBlocks(reload.blocks, playWindow(playhead, 0.0));
    // At least one band a step, so that the reload moves on however slow the program.
    for (double spent = 0.0; spent == 0.0 || spent < budget;) {
        if (reload.renderingBlock < 0) {
            reload.renderingBlock = nextBlockToRender(reload.blocks, playhead * SampleRate);
            reload.rowsDrawn = 0;
            if (reload.renderingBlock < 0) break;
        }
        drawNextRows(std::max(budget - spent, 0.0));
        spent = std::chrono::duration<double>(ReloadClock::now() - start).count();
    }
    // The clock has moved on while the rows were drawn: the read-ahead with it.
    double later = std::chrono::duration<double>(ReloadClock::now() - start).count();
    writeRenderedBlocks(reload.blocks, playWindow(playhead, later));
    // Stopped, the device reads nothing: what the window kept back is written as well, and
    // the device must then be sought afresh (a pause at the end of the demo would
    // otherwise keep the last block back for good).
    bool seekAgain = false;
    if (stopped) {
        int kept = unwritten(reload.blocks);
        writeRenderedBlocks(reload.blocks, PlayWindow{INFINITY, INFINITY});
        seekAgain = unwritten(reload.blocks) != kept;
    }
    if (reload.reportDue && !blockSwitchStale(reload.blocks)) reportReloaded();

    glBindFramebuffer(GL_FRAMEBUFFER, (GLuint)framebuffer);
    glUseProgram((GLuint)program);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glBindTexture(GL_TEXTURE_2D, (GLuint)texture);
    glActiveTexture((GLenum)activeTexture);
    return seekAgain;
}

bool songReloadBusy() {
    return reload.setUp != 0 && reload.setUp == sfxSetUps && !blockSwitchDone(reload.blocks);
}
