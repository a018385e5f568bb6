// The frames of a captured span and the soundtrack samples that go with them: frame i
// shows from + i / fps while that lies before to, and the sound starts at the first
// frame's sample and lasts exactly as long as the frames.
#include <gtest/gtest.h>

#include "offline/options.h"
#include "timeline/scenes.h"

struct SpanCase {
    double from, to;  // seconds
    int fps;
    int frames;
    int64_t firstSample, samples;  // sample frames
};

TEST(CaptureSpan, FramesAndSamplesOfASpan) {
    const double branch = sceneTable[2].startTime;  // 67.73999786376953: not on a frame grid
    const SpanCase cases[] = {
        {0.0, 188.0, 60, 11280, 0, 188 * 44100},  // the whole demo
        {0.0, 1.0, 10, 10, 0, 44100},             // to is never a frame's time
        {1.0, 2.0, 10, 10, 44100, 44100},
        {0.0, 1.0, 24, 24, 0, 44100},  // 1837.5 sample frames per frame
        {0.0, 0.5, 24, 12, 0, 22050},
        {0.0, 0.05, 24, 2, 0, 3675},             // a part frame counts whole
        {branch, 68.24, 10, 6, 2987334, 26460},  // 68.2399978... < 68.24
        {branch, branch + 0.5, 10, 5, 2987334, 22050},
        {187.99, 188.0, 60, 1, 8290359, 735},
    };
    for (const SpanCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " at " << c.fps);
        int frames = capturedFrameCount(c.from, c.to, c.fps);
        EXPECT_EQ(frames, c.frames);
        // The last frame lies before to, and one more would not.
        EXPECT_LT(c.from + (double)(frames - 1) / c.fps, c.to);
        EXPECT_GE(c.from + (double)frames / c.fps, c.to);
        SoundtrackSpan span = soundtrackSpan(c.from, frames, c.fps);
        EXPECT_EQ(span.firstFrame, c.firstSample);
        EXPECT_EQ(span.frameCount, c.samples);
    }
}

TEST(CaptureSpan, EmptySpanHasNoFrames) {
    EXPECT_EQ(capturedFrameCount(5.0, 5.0, 60), 0);
    EXPECT_EQ(capturedFrameCount(6.0, 5.0, 60), 0);
}
