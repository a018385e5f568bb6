// What a change of the score reaches: on a small hand-made score, a table of changes and
// the beats each must reach (nothing for what no instrument reads or nothing plays), then
// the blocks of the sample buffer that hold a span of beats, and one change of the song.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "music/score.h"
#include "music/scoreimage.h"
#include "music/scorereach.h"
#include "music/tempo.h"
#include "tests/common/scorepack.h"

namespace {

const double inf = HUGE_VAL;

struct Score {
    std::vector<Track> tracks;
    std::vector<std::vector<Note>> patterns;
    std::array<float, NDRM> drumRel;
};

// Track 0 (pre-roll 0.25, release 1): pattern 0 at beats 0 to 4, pattern 1 at 4 to 8 an
// octave up. Track 1 (release 0.5): pattern 2 at 8 to 12 and again at 16 to 20. Track 2,
// drums (release 0.75): pattern 3 at 24 and 25, pattern 4 at 26, a beat each. Tracks 3 to
// 12 pattern 5 from beat 40 on. Pattern 10 is played by no module. The packer parks the
// modules and notes left over at beat 1000 and later.
Score baseScore() {
    Score s;
    s.tracks = {
        {119, .5f, 1.0f, .25f, .125f, {{0, 4, 0}, {4, 8, 1, 12}}},
        {22, .5f, .5f, 0, .125f, {{8, 12, 2}, {16, 20, 2}}},
        {DRUM_TRACK, .5f, .75f, 0, 0, {{24, 25, 3}, {25, 26, 3}, {26, 27, 4}}},
    };
    for (int k = 3; k < NTRK; k++)
        s.tracks.push_back({119, .5f, 1.0f, 0, .125f, {{40.0f + 4 * k, 44.0f + 4 * k, 5}}});
    s.patterns = {
        {{0, 1, 24, 1, 0}, {2, 3, 26, 1, 0}},     // 0
        {{0, 2, 30, 1, 0}},                       // 1
        {{0, 1, 12, 1, 0}, {1, 2, 14, 1, 0}},     // 2
        {{0, .5f, 1, 1, 0}, {.5f, 1, 11, 1, 0}},  // 3: drums 1 and 11
        {{0, 1, 28, 1, 0}},                       // 4: drum 28
        {{0, 1, 20, 1, 0}},                       // 5
    };
    s.patterns.resize(11, {{0, 1, 0, 1, 0}});
    s.patterns[10] = {{0, 1, 5, 1, 0}, {1, 2, 7, 1, 0}};
    s.drumRel.fill(0.0f);
    s.drumRel[1] = .25f;
    s.drumRel[2] = .5f;
    return s;
}

std::vector<uint8_t> pack(const Score &s) { return packScore(s.tracks, s.patterns, s.drumRel); }

// The spans before the parked modules, whose notes move when the count of notes or
// modules in the song changes.
std::vector<BeatSpan> songSpans(const std::vector<uint8_t> &before,
                                const std::vector<uint8_t> &after) {
    std::vector<BeatSpan> spans;
    for (const BeatSpan &span : scoreChangeBeats(before.data(), after.data()))
        if (span.first < 1000.0) spans.push_back(span);
    return spans;
}

TEST(ScoreReach, TheFixtureIsInTheWalksOrderAndReadsBack) {
    std::vector<uint8_t> image = pack(baseScore());
    EXPECT_TRUE(scoreImageIsOrdered(image.data()));
    EXPECT_EQ(scoreInteger(image.data(), TableTrkSep, 3), 7);
    EXPECT_EQ(scoreValue(image.data(), TableModTransp, 1), 12.0f);
    EXPECT_EQ(scoreValue(image.data(), TableDrumRel, 1), .25f);
    // Half floats as the shader reads them: exponent 31 is an ordinary number.
    EXPECT_EQ(halfValue(0x7c00), 65536.0f);
    EXPECT_EQ(halfValue(0xca00), -12.0f);
    EXPECT_EQ(halfValue(0x0001), 5.960464477539063e-08f);
    EXPECT_TRUE(std::signbit(halfValue(0x8000)));
}

TEST(ScoreReach, EachChangeReachesTheBeatsWhereItCanBeHeard) {
    struct Case {
        const char *what;
        std::function<void(Score &)> change;
        std::function<void(std::vector<uint8_t> &)> changeWord;  // or a word of the image
        std::vector<BeatSpan> reached;
    };
    const int firstAux = scoreTables[TableNoteAux].firstWord;
    // clang-format off
    const Case cases[] = {
        {"the same score: nothing",
         [](Score &) {}, nullptr, {}},
        {"a note's velocity: the note, less the pre-roll, plus the release",
         [](Score &s) { s.patterns[0][1].vel = .5f; }, nullptr, {{1.75, 4}}},
        {"a note of a pattern played twice: both places",
         [](Score &s) { s.patterns[2][0].pan = .5f; }, nullptr, {{8, 9.5}, {16, 17.5}}},
        {"the aux column, read by no instrument: nothing",
         nullptr, [=](std::vector<uint8_t> &image) { setScoreWord(image, firstAux, 3.0f); }, {}},
        {"a pattern no module plays: nothing",
         [](Score &s) { s.patterns[10][0].pitch = 9; }, nullptr, {}},
        {"the release of a drum no note plays: nothing",
         [](Score &s) { s.drumRel[40] = 1.0f; }, nullptr, {}},
        {"a note that outlasts its module: cut where the walk leaves the module",
         [](Score &s) { s.patterns[0][0].off = 6; }, nullptr, {{-.25, 5}}},
        {"a note added: the notes after it keep their match",
         [](Score &s) { s.patterns[0].insert(s.patterns[0].begin() + 1, {1, 1.5f, 25, 1, 0}); },
         nullptr, {{.75, 2.5}}},
        {"a module added: only its notes",
         [](Score &s) { s.tracks[1].modules.insert(s.tracks[1].modules.begin() + 1, {12, 14, 5}); },
         nullptr, {{12, 13.5}}},
        {"a module moved: its old and new place",
         [](Score &s) { s.tracks[0].modules[1].on = 5, s.tracks[0].modules[1].off = 9; },
         nullptr, {{3.75, 8}}},
        {"a module's transposition",
         [](Score &s) { s.tracks[0].modules[1].transp = 0; }, nullptr, {{3.75, 7}}},
        {"a track's gain: every note of every module of the track",
         [](Score &s) { s.tracks[1].norm = .25f; }, nullptr, {{8, 10.5}, {16, 18.5}}},
        {"a drum's velocity: its notes, with the drum's release",
         [](Score &s) { s.patterns[3][0].vel = .5f; }, nullptr, {{24, 24.75}, {25, 25.75}}},
        {"another drum with another release: also where the next module's search reads it",
         [](Score &s) { s.patterns[3][0].pitch = 2; }, nullptr, {{24, 26.75}}},
        {"notes out of order, which the walk cannot search: the whole song",
         [](Score &s) { std::swap(s.patterns[0][0], s.patterns[0][1]); }, nullptr, {{-inf, inf}}},
    };
    // clang-format on
    std::vector<uint8_t> before = pack(baseScore());
    for (const Case &c : cases) {
        Score score = baseScore();
        if (c.change) c.change(score);
        std::vector<uint8_t> after = pack(score);
        if (c.changeWord) c.changeWord(after);
        std::vector<BeatSpan> reached = songSpans(before, after);
        ASSERT_EQ(reached.size(), c.reached.size()) << c.what;
        for (size_t i = 0; i < reached.size(); i++) {
            EXPECT_DOUBLE_EQ(reached[i].first, c.reached[i].first) << c.what << ", span " << i;
            EXPECT_DOUBLE_EQ(reached[i].end, c.reached[i].end) << c.what << ", span " << i;
        }
        // A change reaches the same beats in both directions.
        std::vector<BeatSpan> back = songSpans(after, before);
        ASSERT_EQ(back.size(), reached.size()) << c.what;
    }
}

TEST(ScoreReach, BlocksHoldTheSpansTimesWithTheSoundsLead) {
    // At N = 1024: 8 blocks of 1048576 frames; frame k carries the song at
    // (k + 512.5) / 44100 s, and the shader's rounding widens a span by 2 ms.
    auto beatOfFrame = [](double frame) { return beatAtTime(frame / 44100.0); };
    const double block = 1048576.0;
    struct Case {
        const char *what;
        std::vector<BeatSpan> spans;
        std::vector<int> blocks;
    };
    // clang-format off
    const Case cases[] = {
        {"no span: no block", {}, {}},
        {"a span ending 400 frames into block 1's times: the lead keeps it in block 0",
         {{beatAtTime(10.0), beatOfFrame(block + 400)}}, {0}},
        {"ending 700 frames in: block 1 too",
         {{beatAtTime(10.0), beatOfFrame(block + 700)}}, {0, 1}},
        {"from 30 s on: to the last block, where the song falls silent",
         {{beatAtTime(30.0), inf}}, {1, 2, 3, 4, 5, 6, 7}},
        {"after the song has fallen silent: nothing",
         {{beatAtTime(189.5), inf}}, {}},
        {"before the song: the first block",
         {{-inf, beatAtTime(1.0)}}, {0}},
        {"two spans in one block and one in another",
         {{beatAtTime(2.0), beatAtTime(3.0)}, {beatAtTime(5.0), beatAtTime(6.0)},
          {beatAtTime(100.0), beatAtTime(101.0)}}, {0, 4}},
    };
    // clang-format on
    for (const Case &c : cases) EXPECT_EQ(blocksOfBeats(c.spans, 1024, 8), c.blocks) << c.what;
}

TEST(ScoreReach, ANoteOfTheSongReachesOnlyTheBlocksWhereItPlays) {
    // The first note of pattern 11 (beats 0 to 0.5, pre-roll 0.09, release 0.7), which
    // track 0 plays at beats 64 and 72: beats 63.91 to 65.2 (123.1 s to 125.4 s) and 71.91
    // to 73.2 (137.4 s to 139.7 s), at N = 512 (5.94 s a block) blocks 20, 21 and 23.
    std::vector<uint8_t> changed(sequenceImage, sequenceImage + ScoreImageWords * 2);
    int first = scoreInteger(changed.data(), TablePtnSep, 11);
    setScoreWord(changed, scoreTables[TableNoteVel].firstWord + first, .5f);
    EXPECT_EQ(blocksOfBeats(scoreChangeBeats(sequenceImage, changed.data()), 512, 32),
              (std::vector<int>{20, 21, 23}));
    EXPECT_TRUE(blocksOfBeats(scoreChangeBeats(sequenceImage, sequenceImage), 512, 32).empty());
}

}  // namespace
