// The music shader on llvmpipe: a handful of samples of a small score built here in the
// score image's layout, and single functions called through a test entry, against values
// worked out in C++. One program serves every draw, since its LLVM compile is long.

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/quad.h"
#include "glsl_sources.h"
#include "music/score.h"
#include "music/tempo.h"
#include "tests/common/scorepack.h"
#include "tests/gl/glfixture.h"

namespace {

const double pi = std::acos(-1.0);

// The synth instruments with a recipe of their own, that is all but the frame's plain
// sine of instrument 0, and the test scores that play them: one track each, as many to a
// score as the tracks left by the drum track and the two plain-sine tracks allow.
std::vector<int> recipeInstruments() {
    std::vector<int> instruments;
    for (int syn : synthInstruments)
        if (syn != 0) instruments.push_back(syn);
    return instruments;
}
const int synthTracks = NTRK - 3;
int testScoreCount() {
    int count = int(recipeInstruments().size());
    return (count + synthTracks - 1) / synthTracks;
}

// Test score `group`: a recipe on each of tracks 0 to 9 (the group's, then earlier ones
// again where the group has fewer), all starting at beat 16 (track 0 with a pre-roll,
// track 7 with a glide); every drum recipe on track 10 from beat 16; a plain sine at
// 2093 Hz on track 12 for beat 0 to 1 (release 0.5), and a plain sine at 65.4 Hz on
// track 11 from beat 79 to 89.
std::vector<uint8_t> testScore(int group) {
    std::vector<int> instruments = recipeInstruments();
    std::vector<Track> tracks;
    std::vector<std::vector<Note>> patterns;
    for (int k = 0; k < synthTracks; k++) {
        int syn = instruments[size_t(group * synthTracks + k) % instruments.size()];
        tracks.push_back({syn, 0.4f, 0.5f, k == 0 ? 0.09f : 0.0f, 0.125f, {{16, 20, k}}});
        patterns.push_back({{0, 2, float(20 + 2 * k), 1, k == 7 ? 12.0f : 0.0f}});
    }
    // The drums start a tenth of a beat apart and overlap, softer one by one.
    tracks.push_back({DRUM_TRACK, 0.57f, 0.73f, 0, 0, {{16, 18, synthTracks}}});
    std::vector<Note> drums;
    for (int k = 0; k < DrumSoundCount; k++)
        drums.push_back({0.1f * k, 0.1f * k + 0.5f, float(drumSounds[k]), 1 - 0.1f * k, 0});
    patterns.push_back(drums);
    tracks.push_back({0, 1.0f, 0.5f, 0, 0, {{79, 90, synthTracks + 1}}});
    patterns.push_back({{0, 10, 12, 1, 0}});
    tracks.push_back({0, 1.0f, 0.5f, 0, 0, {{0, 2, synthTracks + 2}}});
    patterns.push_back({{0, 1, 72, 1, 0}});
    std::array<float, NDRM> drumRel{};
    drumRel[1] = 0.36f, drumRel[2] = 0.73f, drumRel[32] = 0.04f;
    return packScore(tracks, patterns, drumRel);
}

// The cases of the test entry, one per pixel; each leaves its numbers in r.
const char *const testEntry = R"(
uniform int iCase;
void main()
{
    if(iCase == 0) {
        musicMain();
        return;
    }
    Tsample = 1./iSampleRate;
    int i = int(gl_FragCoord.x);
    vec4 r = vec4(0.);
    if(iCase == 2) {
        if(i == 0) r = packframe(vec2(1., -1.));
        else if(i == 1) r = packframe(vec2(1.1, -1.1));
        else if(i == 2) r = packframe(vec2(0.));
        fragColor = r;
        return;
    }
    float inf = env_AHDSRexp(-1., 5., 0., 0., .2, 0., 1.);
    if(i == 0) r.xy = mainSynth(189.38);
    else if(i == 1) { mainSynth(108.3871); r.xyz = vec3(BT, BPS, SPB); }
    else if(i == 2) { mainSynth(108.3872); r.xyz = vec3(BT, BPS, SPB); }
    else if(i == 3) { mainSynth(189.); r.xyz = vec3(BT, BPS, SPB); }
    else if(i == 4) r = vec4(glide(1e-5, .125, 12.), glide(0., .125, 12.), .124*glide(.124, .125, 12.), .126*glide(.126, .125, 12.));
    else if(i == 5) r = vec4(glide(.5, .125, 12.), .125*glide(.125, .125, 12.), 0., 0.);
    else if(i >= 6 && i < 18) {
        const float algos[4] = float[4](6., 7., 8., 12.);
        const float times[3] = float[3](.0123, .0377, .05);
        float algo = algos[(i - 6)/3];
        float t = times[(i - 6)%3];
        r.x = QFM(t, 220., 0., .9, .7, .5, .3, 1., 2., 3., .5, .3, -.2, .1, .4, algo);
    }
    else if(i == 18) r.x = MADD(.01, 220., .3, 8, 1, -2., 600., 10., .4, 100., .006, 3., 0., 0);
    else if(i == 19) r.x = MADD(.013, 220., .1, 8, 2, .5, 5., 4., .6, 2., .002, .3, 550., 1);
    else if(i == 20) r.x = MADD(.017, 110., 0., 6, 1, 1.5, 800., 6., .3, 50., .004, .2, 0., 0);
    else if(i == 21) r.x = MADD(.021, 150., .2, 7, 1, -.5, 700., 8., .5, 80., .003, .6, 0., 0);
    else if(i == 22) {
        vel = .5;
        float Z = drumZ(.03);
        r = vec4(drum2(.03, Z), vel*1.3*Z*exp(-4.*max(.03 - .25, 0.)), 0., 0.);
    }
    else if(i == 23) r = vec4(fett2_volume(95.), fett2_volume(2.5), fett2_volume(-1.), fett2_volume(20.));
    else if(i == 24) r = vec4(fmbass5_volume(1.99), fmbass5_volume(2.), fmbass5_volume(4.), fmbass5_volume(16.));
    else if(i == 25) r = vec4(fmbass5_volume(31.9), fmbass5_volume(32.), fmbass5_volume(-.5), fmbass5_volume(14.75));
    else if(i == 26) r = vec4(env_AHDSRexp(-.5, 2., .25, 0., .1, .5, .3), isinf(inf) && inf > 0. ? 1. : 0.,
                              synth118tap(inf, 0.), synth118tap(inf, -.3));
    else if(i >= 27 && i < 31) {
        // Song beats 5 (before every module but one, whose note has ended), 16.01, 16.5, 17.9.
        const float beats[4] = float[4](5., 16.01, 16.5, 17.9);
        float beat = beats[i - 27];
        vec2 s = mainSynth(beat/.5167);
        r = vec4(s, isnan(s.x) || isnan(s.y) || isinf(s.x) || isinf(s.y) ? 1. : 0., 0.);
    }
    else if(i >= 31 && i < 34) {
        const float beats[3] = float[3](79.5, 80.25, 79.8);
        float beat = beats[i - 31];
        float time = 148.4585 + (beat - 78.)/.5417;
        r = vec4(mainSynth(time), time, BT);
    }
    fragColor = r;
}
)";

std::string testSource() {
    std::string source = glsl_music_music;
    size_t at = source.find("void main()");
    source.replace(at, std::strlen("void main()"), "void musicMain()");
    return source + testEntry;
}

struct Target {
    int width, height;
    bool bytes;  // RGBA8 like the block renderer's target, else GL_RGBA32F
};

class MusicTest : public GlTest {
protected:
    static GLuint program;
    static std::vector<GLuint> scores;  // the small scores built here
    static GLuint realScore;            // the song's sequence image
    static std::string log;

    static void SetUpTestSuite() {
        GlTest::SetUpTestSuite();
        if (program) return;
        std::string source = testSource();
        const char *text = source.c_str();
        GLuint shader = glCreateShader(GL_FRAGMENT_SHADER);
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        program = glCreateProgram();
        glAttachShader(program, shader);
        glLinkProgram(program);
        GLint status = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &status);
        if (!status) {
            char buffer[4096] = "";
            glGetShaderInfoLog(shader, sizeof buffer, nullptr, buffer);
            log = buffer;
            glGetProgramInfoLog(program, sizeof buffer, nullptr, buffer);
            log += buffer;
            if (log.empty()) log = "link failed";
        }
        for (int group = 0; group < testScoreCount(); group++)
            scores.push_back(uploadScoreTexture(testScore(group).data()));
        realScore = uploadScoreTexture(sequenceImage);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    // One draw of the program over a small target with the block renderer's uniforms,
    // on the first test score unless another is given; the pixels come back as floats
    // (bytes as 0 to 255), bottom row first.
    static std::vector<float> draw(int testCase, Target target, float blockOffset, float texSize,
                                   GLuint sequence = 0) {
        std::vector<float> pixels(size_t(target.width) * target.height * 4, -1.0f);
        EXPECT_EQ(log, "");
        if (!log.empty()) return pixels;
        GLuint texture = 0, framebuffer = 0;
        glActiveTexture(GL_TEXTURE0);
        glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexImage2D(GL_TEXTURE_2D, 0, target.bytes ? GL_RGBA8 : GL_RGBA32F, target.width,
                     target.height, 0, GL_RGBA, target.bytes ? GL_UNSIGNED_BYTE : GL_FLOAT,
                     nullptr);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        glBindTexture(GL_TEXTURE_2D, sequence ? sequence : scores[0]);
        glViewport(0, 0, target.width, target.height);
        glUseProgram(program);
        glUniform1f(glGetUniformLocation(program, "iSampleRate"), 44100.0f);
        glUniform1f(glGetUniformLocation(program, "iBlockOffset"), blockOffset);
        glUniform1f(glGetUniformLocation(program, "iTexSize"), texSize);
        glUniform1i(glGetUniformLocation(program, "iSequence"), 0);
        glUniform1f(glGetUniformLocation(program, "iSequenceWidth"), float(ScoreTextureWidth));
        glUniform1i(glGetUniformLocation(program, "iCase"), testCase);
        drawFullscreenQuad();
        glUseProgram(0);
        if (target.bytes) {
            std::vector<uint8_t> bytes(pixels.size());
            glPixelStorei(GL_PACK_ALIGNMENT, 4);
            glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_UNSIGNED_BYTE,
                         bytes.data());
            for (size_t k = 0; k < bytes.size(); k++) pixels[k] = bytes[k];
        } else {
            glReadPixels(0, 0, target.width, target.height, GL_RGBA, GL_FLOAT, pixels.data());
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(1, &texture);
        glDeleteFramebuffers(1, &framebuffer);
        return pixels;
    }

    // The unit cases on a test score: pixel i of one row holds case i.
    static const std::vector<float> &units(int group) {
        static std::vector<std::vector<float>> pixels(static_cast<size_t>(testScoreCount()));
        if (pixels[size_t(group)].empty())
            pixels[size_t(group)] = draw(1, {34, 1, false}, 0.0f, 34.0f, scores[size_t(group)]);
        return pixels[size_t(group)];
    }
    static const float *unit(int i, int group = 0) { return &units(group)[size_t(i) * 4]; }
};

GLuint MusicTest::program = 0;
std::vector<GLuint> MusicTest::scores;
GLuint MusicTest::realScore = 0;
std::string MusicTest::log;

// The two 16-bit words of a texel read back as bytes.
std::array<int, 2> words(const float *texel) {
    return {int(texel[0]) + 256 * int(texel[1]), int(texel[2]) + 256 * int(texel[3])};
}

double sin1(double phase) { return std::sin(2 * pi * (phase - std::floor(phase))); }
double satan(double a) { return 0.636 * std::atan(a); }

// A plain-sine note of the test score, with its gate open and before its release:
// the master value of one channel, undipped. norm 1, pan 0.
double plainSineMaster(double f, double age) { return 0.26 * satan(satan(sin1(f * age))); }

double qfmReference(double t, double f, const double LV[4], const double FR[4], const double FB[4],
                    int algo) {
    // links[a][b]: operator a + 1 feeds operator b + 1
    double links[4][4] = {};
    auto link = [&](int a, int b) { links[a - 1][b - 1] = 1; };
    switch (algo) {
    case 6: link(4, 3), link(3, 2); break;
    case 7: link(4, 3), link(3, 2), link(3, 1); break;
    case 8: link(2, 1), link(4, 3); break;
    default: break;
    }
    auto feedback = [](double ph, double fb) {
        return fb > 0 ? std::fabs(fb) * 0.8 * sin1(ph + 0.35 * sin1(ph))
                      : std::fabs(fb) * sin1(ph + 0.5 * pi);
    };
    double ph[4], op[4];
    for (int k = 0; k < 4; k++) ph[k] = FR[k] * f * t;
    op[3] = LV[3] * sin1(ph[3] + feedback(ph[3], FB[3]));
    op[2] = LV[2] * sin1(ph[2] + feedback(ph[2], FB[2]) + links[3][2] * op[3]);
    op[1] =
        LV[1] * sin1(ph[1] + feedback(ph[1], FB[1]) + links[3][1] * op[3] + links[2][1] * op[2]);
    // operator 1 hears operator 2 through the 3->2 link
    op[0] = LV[0] * sin1(ph[0] + feedback(ph[0], FB[0]) + links[3][0] * op[3] +
                         links[2][0] * op[2] + links[2][1] * op[1]);
    double sum = op[0];
    if (links[1][0]) sum += op[1];
    if (links[2][0] || links[2][1]) sum += op[2];
    if (links[3][0] || links[3][1] || links[3][2]) sum += op[3];
    return satan(sum);
}

double maddReference(double t, double f, double p0, int NMAX, int NINC, double MIX, double CO,
                     double NDECAY, double RES, double RES_Q, double DET, double PW, double LOWCUT,
                     int keyF) {
    double INR = keyF == 1 ? 1 / CO : f / CO, IRESQ = keyF == 1 ? 1 / RES_Q : 1 / (RES_Q * f);
    double p = f * t, sum = 0;
    for (int N = 1 + int(LOWCUT / f - 0.001); N <= NMAX; N += NINC) {
        double inv = 1.0 / N;
        double saw = inv * (1 - sin1(N * PW));
        double tri = N % 2 == 0 ? 0.1 * inv * sin1(N * PW) : inv * inv * (1 - sin1(N * PW));
        double squ = inv * ((1 - 2 * (N % 2)) * sin1(0.5 * N * PW + 0.25) - 1);
        double hae = N % 2 == 0 ? 0 : inv * (1 - std::sin(0.5 * pi * N)) * sin1(PW);
        double obo = std::sqrt(inv) * (1 + sin1(N * (1.5 + PW) + 0.5 * pi));
        double mix = MIX < -1  ? (MIX + 2) * saw - (MIX + 1) * obo
                     : MIX < 0 ? (MIX + 1) * tri - MIX * saw
                     : MIX < 1 ? (1 - MIX) * tri + MIX * squ
                               : (MIX - 1) * hae + (2 - MIX) * squ;
        if (std::fabs(mix) < 0.0001) continue;
        double filter = std::pow(1 + std::pow(N * INR, NDECAY), -0.5) +
                        RES * std::exp(-std::pow((N * f - CO) * IRESQ, 2));
        sum += mix * filter *
               (std::sin(2 * pi * (N * p - std::floor(N * p)) + p0) +
                std::sin(2 * pi * (N * p * (1 + DET) - std::floor(N * p * (1 + DET))) + p0));
    }
    return satan(sum);
}

TEST_F(MusicTest, PacksEachChannelAsTwoLittleEndianWordsFoldingOvershootBackInsteadOfClipping) {
    std::vector<float> texels = draw(2, {3, 1, true}, 0.0f, 3.0f);
    EXPECT_EQ(words(&texels[0]), (std::array<int, 2>{65535, 0}));
    EXPECT_EQ(words(&texels[4]), (std::array<int, 2>{65483, 51}));
    EXPECT_EQ(words(&texels[8]), (std::array<int, 2>{32767, 32767}));
}

TEST_F(MusicTest, EachTexelCarriesTheSongAtItsOwnFrameHalfARowAhead) {
    // At N = 512 the texel in column c and row r of block 0 is frame r*512 + c and sounds
    // the song at (c + 0.5 + (r + 0.5)*512)/44100 s, 256.5 frames later; the test score's
    // 2093 Hz sine, 6 ms old there, turns by 0.047 cycle per frame, so half a frame shows.
    std::vector<float> texels = draw(0, {6, 2, true}, 0.0f, 512.0f);
    for (int row = 0; row < 2; row++)
        for (int column = 0; column < 6; column++) {
            float time = (0.0f + (column + 0.5f) + (row + 0.5f) * 512.0f) * (1.0f / 44100.0f);
            float beat = time * 0.5167f;
            double f = 32.7 * std::exp2(72.0 / 12.0);
            float age = beat * 1.9354f;
            std::array<int, 2> expected;
            for (int channel = 0; channel < 2; channel++) {
                double s = plainSineMaster(f, channel ? age - 0.0002f : age);
                expected[channel] = int(std::floor((0.5 + 0.5 * s) * 65535.0));
            }
            std::array<int, 2> got = words(&texels[size_t(row * 6 + column) * 4]);
            for (int channel = 0; channel < 2; channel++)
                EXPECT_NEAR(got[channel], expected[channel], 3)
                    << "column " << column << " row " << row;
        }
}

TEST_F(MusicTest, TimesPastTheSongsEndAreExactSilence) {
    // 8352000 frames is 189.388 s.
    std::vector<float> texels = draw(0, {4, 2, true}, 8352000.0f, 4.0f);
    for (int k = 0; k < 8; k++)
        EXPECT_EQ(words(&texels[size_t(k) * 4]), (std::array<int, 2>{32767, 32767}));
    EXPECT_EQ(unit(0)[0], 0.0f);
    EXPECT_EQ(unit(0)[1], 0.0f);
}

TEST_F(MusicTest, TempoMapKeepsABoundaryInTheEarlierSegmentAndRunsOnPastTheLastEntry) {
    struct Case {
        int pixel;
        double beat, bps, spb;
    } cases[] = {
        {1, 108.3871 * 0.5167, 0.5167, 1.9354},  // exactly on pos_t[1]
        {2, 56 + (108.3872 - 108.3871) * 0.525, 0.525, 1.9048},
        {3, 90 + (189.0 - 171.3748) * 0.5, 0.5, 2.0},  // past beat 97
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(unit(c.pixel)[0], c.beat, 2e-5) << c.pixel;
        EXPECT_FLOAT_EQ(unit(c.pixel)[1], float(c.bps)) << c.pixel;
        EXPECT_FLOAT_EQ(unit(c.pixel)[2], float(c.spb)) << c.pixel;
    }
}

// The C++ side's beatAtTime, which moves and shows the clock by bars, and the shader's
// BT are one formula over one map: they agree, to the shader's single precision, at
// every time that the cases read BT at (the three above, and 79.5, 80.25 and 79.8 beats
// of the dip before beat 80, whose times the shader worked out itself).
TEST_F(MusicTest, ShaderBeatsAreTheBeatsOfTheTempoMapInCpp) {
    const struct {
        int pixel;
        double time;  // seconds, the decimal of the case's literal
    } cases[] = {{1, 108.3871}, {2, 108.3872}, {3, 189.0}};
    for (const auto &c : cases) EXPECT_NEAR(unit(c.pixel)[0], beatAtTime(c.time), 2e-5) << c.pixel;
    for (int pixel = 31; pixel < 34; pixel++)
        EXPECT_NEAR(unit(pixel)[3], beatAtTime(unit(pixel)[2]), 2e-5) << pixel;
}

TEST_F(MusicTest, GlideStartsAt1Point693TimesThePitchAndMeetsItAfterTheGlideTime) {
    double fac = 12 * std::log(2.0) / 12;
    EXPECT_NEAR(unit(4)[0], 1 + 0.999 * fac, 1e-3);  // 1.693
    EXPECT_NEAR(unit(4)[1], 1 + 0.999 * fac, 1e-6);
    // The instantaneous frequency (the slope of factor times beats) is the note's own at
    // 0.125 beats, and the phase joins the later formula there without a step.
    EXPECT_NEAR((unit(4)[3] - unit(4)[2]) / 0.002, 1.0, 2e-3);
    EXPECT_NEAR(unit(5)[1], 0.125 * (1 + 0.333 * fac), 1e-6);
    EXPECT_NEAR(unit(5)[0], 1 + 0.125 * 0.333 * fac / 0.5, 1e-6);
}

TEST_F(MusicTest, QfmLinksOperatorsByAlgorithm) {
    // 6: operator 2 modulates 1 but is not heard; 7: 1 is modulated by 2 and 3;
    // 8: 2 is heard but modulates nothing, 3 is never heard; 12: no links, only operator 1.
    const double LV[4] = {0.9, 0.7, 0.5, 0.3}, FR[4] = {1, 2, 3, 0.5},
                 FB[4] = {0.3, -0.2, 0.1, 0.4};
    const int algos[4] = {6, 7, 8, 12};
    const double times[3] = {0.0123, 0.0377, 0.05};
    for (int a = 0; a < 4; a++)
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(unit(6 + 3 * a + k)[0], qfmReference(times[k], 220, LV, FR, FB, algos[a]),
                        1e-4)
                << "algorithm " << algos[a] << " at " << times[k];
}

TEST_F(MusicTest, MaddSumsTheHarmonicsOfItsMixedWaveformThroughItsFilter) {
    struct Case {
        int pixel;
        double t, f, p0;
        int NMAX, NINC;
        double MIX, CO, NDECAY, RES, RES_Q, DET, PW, LOWCUT;
        int keyF;
        const char *what;
    } cases[] = {
        {18, 0.01, 220, 0.3, 8, 1, -2, 600, 10, 0.4, 100, 0.006, 3, 0, 0,
         "LOWCUT 0 and MIX -2: oboe law from harmonic 1"},
        {19, 0.013, 220, 0.1, 8, 2, 0.5, 5, 4, 0.6, 2, 0.002, 0.3, 550, 1,
         "low cut from harmonic 3, key follow"},
        {20, 0.017, 110, 0, 6, 1, 1.5, 800, 6, 0.3, 50, 0.004, 0.2, 0, 0, "MIX 1.5"},
        {21, 0.021, 150, 0.2, 7, 1, -0.5, 700, 8, 0.5, 80, 0.003, 0.6, 0, 0, "MIX -0.5"},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(unit(c.pixel)[0],
                    maddReference(c.t, c.f, c.p0, c.NMAX, c.NINC, c.MIX, c.CO, c.NDECAY, c.RES,
                                  c.RES_Q, c.DET, c.PW, c.LOWCUT, c.keyF),
                    2e-4)
            << c.what;
}

TEST_F(MusicTest, DrumTwoAtHalfVelocityIsOnlyItsBurst) {
    EXPECT_NE(unit(22)[1], 0.0f);
    EXPECT_NEAR(unit(22)[0], unit(22)[1], 1e-7);
}

TEST_F(MusicTest, VolumeCurvesFollowTheSongPosition) {
    // fett2: the fade from 1 at beat 91 to 0 at 98; before the song 0; outside every ramp 1.
    EXPECT_NEAR(unit(23)[0], 0.4245, 1e-4);
    EXPECT_NEAR(unit(23)[1], 0.5, 1e-6);
    EXPECT_EQ(unit(23)[2], 0.0f);
    EXPECT_EQ(unit(23)[3], 1.0f);
    // fmbass5: 0 up to beat 2, a ramp to 1 by beat 6, 1.1 from 16 to 32, then 1.
    EXPECT_EQ(unit(24)[0], 0.0f);
    EXPECT_EQ(unit(24)[1], 0.0f);
    EXPECT_NEAR(unit(24)[2], 0.5, 1e-6);
    EXPECT_FLOAT_EQ(unit(24)[3], 1.1f);
    EXPECT_FLOAT_EQ(unit(25)[0], 1.1f);
    EXPECT_EQ(unit(25)[1], 1.0f);
    EXPECT_EQ(unit(25)[2], 0.0f);
    EXPECT_NEAR(unit(25)[3], 1.0 - 0.9 * (0.6667 * 14.75 - 9.3333), 1e-5);
}

TEST_F(MusicTest, IntegerPowersHoldForNegativeAndInfiniteBasesAndASaturatedTapOfZeroGivesZero) {
    EXPECT_FLOAT_EQ(unit(26)[0], 256.0f);  // (-0.5/0.25)^8
    EXPECT_EQ(unit(26)[1], 1.0f);          // no attack: +inf before the envelope starts
    EXPECT_EQ(unit(26)[2], 0.0f);
    EXPECT_NEAR(unit(26)[3], -0.636 * pi / 2, 1e-6);
}

TEST_F(MusicTest, NotesOutsideTheirGatesAddExactlyZeroAndSoundingRecipesStayFinite) {
    // Beat 5: every recipe's note is evaluated 11 beats before its module starts, where
    // some envelopes overflow, and the early sine has ended. Every test score, so every
    // recipe.
    for (int group = 0; group < testScoreCount(); group++) {
        SCOPED_TRACE("test score " + std::to_string(group));
        EXPECT_EQ(unit(27, group)[0], 0.0f);
        EXPECT_EQ(unit(27, group)[1], 0.0f);
        EXPECT_EQ(unit(27, group)[2], 0.0f);
        for (int pixel = 28; pixel < 31; pixel++) {
            EXPECT_EQ(unit(pixel, group)[2], 0.0f) << pixel;
            EXPECT_NE(unit(pixel, group)[0], 0.0f) << pixel;
            EXPECT_LT(std::fabs(unit(pixel, group)[0]), 1.5f) << pixel;
            EXPECT_LT(std::fabs(unit(pixel, group)[1]), 1.5f) << pixel;
        }
    }
}

TEST_F(MusicTest, TheMixDipsBeforeBeat80) {
    // Only the 65.4 Hz sine of track 11 sounds here (module at beat 79, pre-roll 0).
    for (int k = 0; k < 3; k++) {
        const float *p = unit(31 + k);
        float beat = p[3];
        double factor = k == 0   ? 0.35
                        : k == 1 ? 1.0
                                 : 1 - 0.26 * (double(beat) - 77);  // 79.5, 80.25, 79.8
        if (k == 0) {
            EXPECT_NEAR(beat, 79.5, 1e-4);
        }
        float age = (beat - 79.0f) * 1.846f;
        double f = 32.7 * 2;
        EXPECT_NEAR(p[0], factor * plainSineMaster(f, age), 2e-5) << k;
        EXPECT_NEAR(p[1], factor * plainSineMaster(f, age - 0.0002f), 2e-5) << k;
    }
}

TEST_F(MusicTest, TheSongSoundsThroughoutAndEndsInExactSilence) {
    // Sixteen frames at a few places in the song, as blocks of N = 512 place them.
    for (double seconds : {10.0, 60.0, 120.0, 166.0}) {
        std::vector<float> texels =
            draw(0, {8, 2, true}, float(std::floor(seconds * 44100)), 512.0f, realScore);
        int sounding = 0;
        for (int k = 0; k < 16; k++)
            for (int word : words(&texels[size_t(k) * 4])) sounding += word != 32767;
        EXPECT_GT(sounding, 16) << seconds << " s";
    }
    std::vector<float> texels = draw(0, {8, 2, true}, 8352000.0f, 512.0f, realScore);
    for (int k = 0; k < 16; k++)
        EXPECT_EQ(words(&texels[size_t(k) * 4]), (std::array<int, 2>{32767, 32767}));
}

}  // namespace
