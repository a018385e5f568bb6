// The Greetings scene on llvmpipe: the picture stays finite even when a bounce meets total internal
// reflection; the closed-form curve distance agrees with a dense sampling of the curve; negative
// rows continue the emblem cycle; and each emblem is a clean distance, inside near the centre,
// outside from radius 0.8.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "glsl_sources.h"
#include "tests/gl/scenefixture.h"

namespace {

class GreetingsTest : public SceneTest {};

TEST_F(GreetingsTest, PictureStaysFiniteEvenWhenBouncesMeetTotalInternalReflection) {
    // With the scene's index 0.92 a unit ray never meets total internal reflection; with 1.5
    // (glass to air) grazing rays do, refract gives the zero direction and the following
    // marches stay at the bounce point. Instrumented copies put into alpha the number of such
    // bounces, or -1 when the colour before the final clamp is NaN or infinite (the clamp
    // would hide a NaN).
    auto instrumented = [](const std::string &index) {
        std::string source = replacedEverywhere(
            glsl_scenes_greetings, "dir = refract(dir, n, .92);",
            "dir = refract(dir, n, " + index + "); tirs += dir == c.yyy ? 1. : 0.;");
        source = replacedEverywhere(source, "    float d = -(o.z-.22)/dir.z;\n",
                                    "    float tirs = 0.;\n    float d = -(o.z-.22)/dir.z;\n");
        return replacedEverywhere(source, "fragColor = vec4(clamp(col, 0., 1.), 1.);",
                                  "fragColor = vec4(clamp(col, 0., 1.), "
                                  "any(isnan(col)) || any(isinf(col)) ? -1. : tirs);");
    };
    struct Case {
        const char *name;
        std::string source;
        float time;  // seconds
        bool instrumented;
    };
    const Case cases[] = {
        {"scene at 0 s", glsl_scenes_greetings, 0.0f, false},
        {"index 0.92 at 15.2 s", instrumented(".92"), 15.2f, true},
        {"index 1.5 at 3 s", instrumented("1.5"), 3.0f, true},
    };
    for (const Case &test : cases) {
        ASSERT_NE(test.source, "") << test.name;
        const int width = 48, height = 27;  // pixels
        RenderedImage image = renderScene(test.source, width, height, test.time);
        ASSERT_EQ(image.log, "") << test.name;
        int bad = 0, reflected = 0;
        double brightest = 0.0, darkest = 1.0;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                const float *p = image.pixel(x, y);
                for (int k = 0; k < 3; k++)
                    if (!(p[k] >= 0.0f && p[k] <= 1.0f)) bad++;  // also true for NaN
                double level = (p[0] + p[1] + p[2]) / 3.0;
                brightest = std::max(brightest, level);
                darkest = std::min(darkest, level);
                if (test.instrumented) {
                    bad += p[3] < 0.0f;
                    reflected += p[3] > 0.5f;
                } else if (p[3] != 1.0f) {
                    bad++;
                }
            }
        EXPECT_EQ(bad, 0) << test.name << ": NaN, infinity, channels outside [0, 1] or alpha "
                          << "other than 1";
        // Not a flat fill: the counter, its grain, glass and coasters make a picture.
        EXPECT_GT(brightest - darkest, 0.3) << test.name;
        if (test.instrumented) {
            EXPECT_EQ(reflected > 0, test.name[6] == '1') << test.name << ": total reflections";
        }
    }
}

TEST_F(GreetingsTest, Dspline3MatchesTheNearestPointOfADenseSampling) {
    using Vec3 = std::array<double, 3>;
    struct Curve {
        Vec3 p0, p1, p2;
    };
    const Curve curves[] = {
        {{0.11, 0.0, 0.0}, {0.11, 0.0, 0.06}, {0.05, 0.0, 0.05}},  // the glass's handle
        {{-1.0, 0.0, 0.0}, {0.0, 2.0, 0.0}, {1.0, 0.0, 0.0}},      // a symmetric arch
        {{0.2, -0.4, 0.3}, {-0.5, 0.1, 0.9}, {0.6, 0.7, -0.2}},    // a twisted one
    };
    // Points around each curve, scaled to its size: near, on the symmetry axis (three roots),
    // beyond its ends and far off.
    const Vec3 offsets[] = {{0.0, 0.0, 0.0},   {0.0, 0.5, 0.0},  {0.0, -0.5, 0.2}, {1.4, 0.2, 0.1},
                            {-1.3, -0.3, 0.0}, {0.3, 0.9, -0.6}, {2.0, -2.0, 1.0}, {0.1, 0.3, 0.4}};
    // and a grid through the inside of each bend, where the cubic has three real roots.
    std::vector<Vec3> points(std::begin(offsets), std::end(offsets));
    for (double u : {-0.7, -0.25, 0.25, 0.7})
        for (double v : {-0.7, -0.25, 0.25, 0.7})
            for (double w : {0.0, 0.3}) points.push_back({u, v, w});
    const int perCurve = (int)points.size();

    struct Probe {
        Curve curve;
        Vec3 x;
        double expected;
    };
    std::vector<Probe> probes;
    for (const Curve &curve : curves) {
        Vec3 centre, scale;
        for (int k = 0; k < 3; k++) {
            centre[k] = (curve.p0[k] + curve.p1[k] + curve.p2[k]) / 3.0;
            scale[k] =
                std::max({std::fabs(curve.p0[k] - centre[k]), std::fabs(curve.p1[k] - centre[k]),
                          std::fabs(curve.p2[k] - centre[k]), 0.05});
        }
        for (const Vec3 &offset : points) {
            Probe probe{curve, {}, 1e9};
            for (int k = 0; k < 3; k++) probe.x[k] = centre[k] + offset[k] * scale[k];
            const int samples = 200000;
            for (int i = 0; i <= samples; i++) {
                double t = double(i) / samples, d2 = 0.0;
                for (int k = 0; k < 3; k++) {
                    double b = (1 - t) * (1 - t) * curve.p0[k] + 2 * (1 - t) * t * curve.p1[k] +
                               t * t * curve.p2[k];
                    d2 += (probe.x[k] - b) * (probe.x[k] - b);
                }
                probe.expected = std::min(probe.expected, std::sqrt(d2));
            }
            probes.push_back(probe);
        }
    }

    auto vec3 = [](const Vec3 &v) {
        std::ostringstream out;
        out.precision(9);
        out << "vec3(" << v[0] << ", " << v[1] << ", " << v[2] << ")";
        return out.str();
    };
    // Four vectors per probe (x, p0, p1, p2), one probe per fragment.
    std::string count = std::to_string(4 * probes.size());
    std::string main = "const vec3 probes[" + count + "] = vec3[" + count + "](\n";
    for (size_t i = 0; i < probes.size(); i++)
        main += "    " + vec3(probes[i].x) + ", " + vec3(probes[i].curve.p0) + ", " +
                vec3(probes[i].curve.p1) + ", " + vec3(probes[i].curve.p2) +
                (i + 1 < probes.size() ? ",\n" : ");\n");
    main += R"(void main()
{
    int i = 4*int(gl_FragCoord.x);
    float d;
    dspline3(probes[i], probes[i+1], probes[i+2], probes[i+3], d);
    fragColor = vec4(d, 0., 0., 1.);
}
)";
    std::string source = withMain(glsl_scenes_greetings, main);
    ASSERT_NE(source, "");

    RenderedImage image = renderScene(source, (int)probes.size(), 1, 0.0f);
    ASSERT_EQ(image.log, "");
    for (size_t i = 0; i < probes.size(); i++) {
        // Single precision on coordinates of the curve's size.
        double extent = 0.0;
        for (int k = 0; k < 3; k++)
            extent = std::max({extent, std::fabs(probes[i].curve.p1[k] - probes[i].curve.p0[k]),
                               std::fabs(probes[i].curve.p2[k] - probes[i].curve.p0[k])});
        EXPECT_NEAR(image.pixel((int)i, 0)[0], probes[i].expected,
                    1e-5 + 2e-5 * (extent + probes[i].expected))
            << "curve " << i / perCurve << ", point " << i % perCurve;
    }
}

TEST_F(GreetingsTest, NegativeRowsContinueTheEmblemCycle) {
    // The coaster print of row k at iTime 0, at a point of the coloured inner disc that lies
    // outside every emblem (emblem units (-0.72, -0.3), radius 0.78): it shows the row's
    // emblem colour unmixed. Row -1 must be the seventh emblem's black, row -7 the first's red.
    const int rows[] = {-15, -8, -7, -6, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 13};
    const int count = sizeof rows / sizeof rows[0];
    const double s5 = 2.2;
    const std::array<double, 3> colours[7] = {
        {1.8 * 0.97, 1.8 * 0.24, 1.8 * 0.24},
        {2.8 * 0.03, 2.8 * 0.39, 2.8 * 0.35},
        {s5 * std::sqrt(0.83), s5 * std::sqrt(0.42), s5 * std::sqrt(0.01)},
        {s5 * std::sqrt(0.95), s5 * std::sqrt(0.26), s5 * std::sqrt(0.60)},
        {1.0, 1.0, 1.0},
        {0.0, 0.0, 2.0},
        {0.0, 0.0, 0.0},
    };
    std::string main =
        "const float rows[" + std::to_string(count) + "] = float[" + std::to_string(count) + "](";
    for (int i = 0; i < count; i++) main += (i ? ", " : "") + std::to_string(rows[i]) + ".";
    main += R"();
void main()
{
    // The row's middle and its random value, then the probe point beside the coaster centre.
    float k = rows[int(gl_FragCoord.x)], ly, a;
    vec2 uv = vec2(0., .5*k+.25);
    row(uv, ly, a);
    uv += vec2(.5*a-.4, 0.)+vec2(-.72, -.3)/15.;
    vec3 col;
    greetings_texture(uv, col);
    fragColor = vec4(col, 1.);
}
)";
    std::string source = withMain(glsl_scenes_greetings, main);
    ASSERT_NE(source, "");
    // A tall resolution keeps the anti-aliasing band (1.5/iResolution.y) narrow.
    RenderedImage image = renderScene(source, count, 1, 0.0f, (float)count, 2000.0f);
    ASSERT_EQ(image.log, "");
    for (int i = 0; i < count; i++) {
        int e = ((rows[i] % 7) + 7) % 7;
        for (int k = 0; k < 3; k++)
            EXPECT_NEAR(image.pixel(i, 0)[k], colours[e][k], 1e-4)
                << "row " << rows[i] << " should show emblem " << e + 1 << ", channel " << k;
    }
}

TEST_F(GreetingsTest, EmblemsAreCleanDistancesInsideTheDiscAndOnlyTheFifthMoves) {
    // One fragment per emblem (y) and grid row (x) of a 40 x 40 grid over [-1, 1]^2: the least
    // distance, the count of points inside, the largest ratio of a distance difference to the
    // step between neighbours (at most 1 for a clean distance), and the least distance on 32
    // points at radii 0.8 to 1.3 (320 angles over the whole row of fragments).
    const int n = 40;
    const std::string main = R"(
void main()
{
    const float n = 40., h = 2./n;
    float e = floor(gl_FragCoord.y), j = floor(gl_FragCoord.x),
        least = 1.e4, inside = 0., lipschitz = 0., outer = 1.e4, d, dx, dy;
    for(float i = 0.; i < n; i += 1.)
    {
        vec2 x = -1.+h*(vec2(i, j)+.5);
        dgreetemblem(e, x, d);
        dgreetemblem(e, x+h*c.xy, dx);
        dgreetemblem(e, x+h*c.yx, dy);
        least = min(least, d);
        inside += d < 0. ? 1. : 0.;
        lipschitz = max(lipschitz, max(abs(dx-d), abs(dy-d))/h);
    }
    for(float m = 0.; m < 32.; m += 1.)
    {
        float phi = 2.*pi*(8.*j+mod(m, 8.))/320., r = .8+.5*floor(m/8.)/3.;
        dgreetemblem(e, r*vec2(cos(phi), sin(phi)), d);
        outer = min(outer, d);
    }
    fragColor = vec4(least, inside, lipschitz, outer);
}
)";
    std::string source = withMain(glsl_scenes_greetings, main);
    ASSERT_NE(source, "");
    const float times[] = {0.0f, 5.3f, 13.7f};  // seconds
    std::vector<std::array<double, 7>> insideCounts;
    for (float time : times) {
        RenderedImage image = renderScene(source, n, 7, time);
        ASSERT_EQ(image.log, "");
        std::array<double, 7> counts{};
        for (int e = 0; e < 7; e++) {
            double least = 1e9, lipschitz = 0.0, outer = 1e9;
            for (int j = 0; j < n; j++) {
                const float *p = image.pixel(j, e);
                least = std::min(least, (double)p[0]);
                counts[e] += p[1];
                lipschitz = std::max(lipschitz, (double)p[2]);
                outer = std::min(outer, (double)p[3]);
            }
            SCOPED_TRACE("emblem " + std::to_string(e + 1) + " at " + std::to_string(time) + " s");
            EXPECT_LT(least, -0.05) << "no solid inside";
            // A mark that fills between a twentieth and a half of the grid's square.
            EXPECT_GT(counts[e], 0.05 * n * n);
            EXPECT_LT(counts[e], 0.5 * n * n);
            EXPECT_LE(lipschitz, 1.02) << "not a clean distance";
            EXPECT_GT(outer, 0.0) << "reaches radius 0.8";
        }
        // Seven distinct shapes: no two fill the same area.
        for (int a = 0; a < 7; a++)
            for (int b = a + 1; b < 7; b++)
                EXPECT_NE(counts[a], counts[b]) << "emblems " << a + 1 << " and " << b + 1;
        insideCounts.push_back(counts);
    }
    // Only the fifth emblem moves with time.
    for (int e = 0; e < 7; e++) {
        bool moved =
            insideCounts[0][e] != insideCounts[1][e] || insideCounts[1][e] != insideCounts[2][e];
        EXPECT_EQ(moved, e == 4) << "emblem " << e + 1;
    }
}

}  // namespace
