// Renders the song of a tree as the makers' mode reads it (data/score.txt packed, and
// glsl/music/music.frag spliced) headless, over the blocks that cover a span, and writes
// the span's samples raw: interleaved signed 16-bit stereo at 44100 sample frames a
// second, the span's first frame first. The tests compare the stream that the demo played
// with it.
// Usage: rendersong TREE FROM TO OUT.raw   (FROM and TO in seconds of the song)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/constants.h"
#include "launcher/startup.h"
#include "music/scorepack.h"
#include "music/sfxrenderer.h"
#include "offline/headless.h"
#include "shaders/generatedglsl.h"
#include "shaders/splice.h"

static int fail(const std::string &message) {
    fprintf(stderr, "rendersong: %s\n", message.c_str());
    return 1;
}

int main(int argc, char **argv) {
    if (argc != 5) return fail("usage: rendersong TREE FROM TO OUT.raw");
    std::string tree = argv[1], scoreText, musicText, error;
    double from = atof(argv[2]), to = atof(argv[3]);
    if (!readWholeFile(tree + "/data/score.txt", scoreText))
        return fail("cannot read " + tree + "/data/score.txt");
    PackedScore score;
    if (!packScore(scoreText, "data/score.txt", score, error)) return fail(error);
    if (!spliceGlsl(tree + "/glsl", "music/music.frag", musicText, error, nullptr,
                    findGeneratedGlsl))
        return fail(error);
    if (const char *problem = openHeadlessGlContext("rendersong")) return fail(problem);
    sfxScoreImage = score.image.data();
    sfxShaderSource = musicText.c_str();
    runStartupStep(StepMusicSetUp);
    long first = std::lround(from * SampleRate), end = std::lround(to * SampleRate);
    if (first < 0 || end > totalFrames || first >= end) return fail("the span is not in the song");
    limitSongFrames((double)first, (double)end);
    runStartupStep(StepSong);
    FILE *out = fopen(argv[4], "wb");
    if (!out) return fail(std::string("cannot write ") + argv[4]);
    size_t samples = 2 * (size_t)(end - first);
    bool written = fwrite(sampleBuffer + 2 * first, sizeof(int16_t), samples, out) == samples;
    if (fclose(out) != 0 || !written) return fail(std::string("cannot write ") + argv[4]);
    return 0;
}
