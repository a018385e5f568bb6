// The tempo map's conversions against the song's map as data/score.txt writes it: the
// music shader's segments, their boundaries, the steps the rounded rates leave there, and
// the rates that run on before the start and past the end.
#include <gtest/gtest.h>

#include <cmath>

#include "music/tempo.h"

namespace {

// The song's tempo rows that the cases below cross (beat, time in s, beats per second):
//     0   0         .5167        62  119.6389  .55
//     56  108.3871  .525         64  123.2753  .5583
//     58  112.1966  .5333        74  141.1857  .55
//     90  171.3748  .5           97  185.3748  (the end)
// At 108.3871 s the first segment has reached beat 56.0036: the next one starts back at
// 56. At 112.1966 s the second has reached 57.9999875: the third starts on at 58, and at
// 141.1857 s the sixth has reached 73.99938 where the seventh starts at 74.

TEST(Tempo, BeatAtTimeIsTheShadersSegmentFormula) {
    struct Case {
        const char *what;
        double time;  // seconds
        double beat;
    };
    // clang-format off
    const Case cases[] = {
        {"the start",                                0.0,       0.0},
        {"before the start, the first rate",        -2.0,      -2 * .5167},
        {"inside the first segment",                 60.0,      60 * .5167},
        {"exactly on a boundary: the earlier segment", 108.3871, 108.3871 * .5167},
        {"just after it: the next segment",          108.3881,  56 + .001 * .525},
        {"a boundary where the next segment starts on", 112.1966, 56 + (112.1966 - 108.3871) * .525},
        {"on the boundary at beat 74",               141.1857,  64 + (141.1857 - 123.2753) * .5583},
        {"the end of the song",                      185.3748,  97.0},
        {"past the last entry, the last rate",       189.3748,  99.0},
        {"far past it",                              300.0,     90 + (300 - 171.3748) * .5},
    };
    // clang-format on
    for (const Case &c : cases) EXPECT_NEAR(beatAtTime(c.time), c.beat, 1e-9) << c.what;
}

TEST(Tempo, TimeAtBeatIsTheFirstTimeTheBeatIsReached) {
    struct Case {
        const char *what;
        double beat;
        double time;  // seconds
    };
    // clang-format off
    const Case cases[] = {
        {"the start",                                0.0,       0.0},
        {"before the start",                        -2 * .5167, -2.0},
        {"inside the first segment",                 31.002,    60.0},
        {"beat 56, passed twice: the earlier time",  56.0,      56 / .5167},
        {"inside the step back: the earlier time",   56.002,    56.002 / .5167},
        {"past the step back",                       56.004,    108.3871 + .004 / .525},
        {"the last beat of the second segment",      57.9999,   108.3871 + 1.9999 / .525},
        {"beat 58, skipped: just after the boundary", 58.0,     112.1966},
        {"inside the step forward at 74: the same",  73.9997,   141.1857},
        {"inside the third segment",                 59.0,      112.1966 + 1 / .5333},
        {"the end of the song",                      97.0,      185.3748},
        {"past the end, the last rate",              99.0,      189.3748},
    };
    // clang-format on
    for (const Case &c : cases) EXPECT_NEAR(timeAtBeat(c.beat), c.time, 1e-9) << c.what;
}

TEST(Tempo, TimeAtBeatUndoesBeatAtTime) {
    // Outside the moments just after a step back, where the beat was reached before.
    for (double time : {-10.0, 0.0, 50.0, 108.38, 108.3871, 108.395, 112.1966, 112.2, 119.6389,
                        141.1857, 150.0, 171.3748, 185.3748, 189.3748, 250.0})
        EXPECT_NEAR(timeAtBeat(beatAtTime(time)), time, 1e-9) << time << " s";

    // Just after the step back at 108.3871 s: the same beat, 0.0069 s earlier.
    double beat = beatAtTime(108.39);
    EXPECT_NEAR(beat, 56 + (108.39 - 108.3871) * .525, 1e-9);
    EXPECT_NEAR(timeAtBeat(beat), beat / .5167, 1e-9);
}

TEST(Tempo, EveryTimeMapsBackToTheFirstTimeOfItsBeat) {
    // Every 5 ms over the song and beyond: the time found never lies after the one given
    // and has the same beat.
    for (int k = -1000; k <= 42000; k++) {
        double time = k * 0.005;
        double beat = beatAtTime(time), found = timeAtBeat(beat);
        ASSERT_LE(found, time) << time << " s";
        ASSERT_NEAR(beatAtTime(found), beat, 1e-9) << time << " s";
    }
}

TEST(Tempo, TimeAtBeatIsTheEarliestTimeThatReachesTheBeat) {
    // Every hundredth of a beat and every bar, the skipped ones too: the time found
    // reaches the beat and the double before it does not, so that the bar of the time
    // found for a bar's first beat is that bar; and later beats never have earlier times.
    double before = -HUGE_VAL;
    for (int k = -500; k <= 11000; k++) {
        double beat = k * 0.01, time = timeAtBeat(beat);
        ASSERT_GE(beatAtTime(time), beat) << "beat " << beat;
        ASSERT_LT(beatAtTime(std::nextafter(time, -HUGE_VAL)), beat) << "beat " << beat;
        ASSERT_GE(time, before) << "beat " << beat;
        before = time;
    }
    for (int bar = -2; bar <= 110; bar++)
        EXPECT_EQ(std::floor(beatAtTime(timeAtBeat(bar))), bar) << "bar " << bar;
}

}  // namespace
