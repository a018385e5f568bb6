// The shared GLSL library (distance functions, noise, normals, rotations, widgets,
// beat pulse, emblem): each function drawn on llvmpipe, a pixel per case, against
// values worked out in C++; and the symbols as the reference compiler sees them.
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "glsl_sources.h"
#include "shaders/shadertables.h"
#include "tests/gl/glfixture.h"

namespace {

using Vec4 = std::array<double, 4>;
const double pi = std::acos(-1.0);

// Every library prototype, so that a case may call any function; GL needs a body
// only for the functions that are called.
const char *const prototypes = R"(
void add(in vec2 sda, in vec2 sdb, out vec2 sdf);
void dbox(in vec2 x, in vec2 b, out float d);
void dbox3(in vec3 x, in vec3 b, out float d);
void dcircle(in vec2 x, out float d);
void dcirclesegment(in vec2 x, in float R, in float p0, in float p1, out float d);
void dlinesegment(in vec2 x, in vec2 p1, in vec2 p2, out float d);
void drhomboid(in vec2 x, in vec2 b, in float tilt, out float dst);
void dist(in vec2 a, in vec2 b, out float d);
void nearest_controlpoint(in vec2 x, out vec2 p);
void dvoronoi(in vec2 x, out float d, out vec2 p, out float control_distance);
void lfnoise(in vec2 t, out float n);
void normal(in vec3 x, out vec3 n, in float dx);
void rand(in vec2 x, out float n);
void rot3(in vec3 p, out mat3 rot);
void smoothmin(in float a, in float b, in float k, out float dst);
void stroke(in float d0, in float s, out float d);
void addprogressbar(in vec2 uv, inout vec3 col, in vec2 dimensions, in float progress);
void addwindow(in vec2 uv, inout vec3 col, in vec2 dimensions);
void scale(out float s);
void dboxemblem(in vec3 x, in float size, out vec2 sdf);
)";

// A test's main symbol: pixel i (counted from the left) runs body, which leaves its
// result in vec4 r.
std::string mainSource(const std::string &globals, const std::string &body) {
    return std::string("#version 130\nout vec4 fragColor;\n") + prototypes + globals +
           "void main()\n{\n    int i = int(gl_FragCoord.x);\n    vec4 r = vec4(0.);\n" + body +
           "\n    fragColor = r;\n}\n";
}

class LibraryTest : public GlTest {
protected:
    // Draws count pixels in a row with the test's main symbol and the library symbols.
    static std::vector<Vec4> draw(const std::vector<const char *> &symbols,
                                  const std::string &globals, const std::string &body,
                                  int count = 1,
                                  const std::function<void(GLuint)> &setUniforms = {}) {
        std::vector<std::string> sources{mainSource(globals, body)};
        for (const char *symbol : symbols) sources.push_back(symbol);
        RenderedImage image = renderProgram(sources, count, 1, setUniforms);
        EXPECT_EQ(image.log, "") << sources[0];
        std::vector<Vec4> values(count);
        for (int i = 0; i < count; i++) {
            const float *p = image.pixel(i, 0);
            values[i] = {p[0], p[1], p[2], p[3]};
        }
        return values;
    }
};

void expectNear(const Vec4 &got, const Vec4 &expected, double tolerance, const std::string &what) {
    for (int k = 0; k < 4; k++)
        EXPECT_NEAR(got[k], expected[k], tolerance) << what << ", component " << k;
}

// --- References in double precision, from the geometry of each shape. ---

double rectDistance(double x, double y, double bx, double by) {
    double qx = std::fabs(x) - bx, qy = std::fabs(y) - by;
    if (qx <= 0 && qy <= 0) return std::max(qx, qy);  // inside: to the nearest edge
    return std::hypot(std::max(qx, 0.0), std::max(qy, 0.0));
}

double boxDistance(double x, double y, double z, double bx, double by, double bz) {
    double q[3] = {std::fabs(x) - bx, std::fabs(y) - by, std::fabs(z) - bz};
    if (q[0] <= 0 && q[1] <= 0 && q[2] <= 0) return std::max({q[0], q[1], q[2]});
    double s = 0;
    for (double v : q) s += std::max(v, 0.0) * std::max(v, 0.0);
    return std::sqrt(s);
}

double segmentDistance(double x, double y, double ax, double ay, double bx, double by) {
    double dx = bx - ax, dy = by - ay;
    double t = std::clamp(((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
    return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// The arc covers the angles strictly between p0 and p1, however many turns they are from atan2's
// range.
double arcDistance(double x, double y, double R, double p0, double p1) {
    double p = std::atan2(y, x), lo = std::min(p0, p1), hi = std::max(p0, p1);
    for (double q = p - 4 * pi; q <= p + 4 * pi; q += 2 * pi)
        if (lo < q && q < hi) return std::fabs(std::hypot(x, y) - R);
    return std::min(std::hypot(x - R * std::cos(p0), y - R * std::sin(p0)),
                    std::hypot(x - R * std::cos(p1), y - R * std::sin(p1)));
}

double smoothstepRef(double edge0, double edge1, double x) {
    double t = std::clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

using Mat3 = std::array<std::array<double, 3>, 3>;  // [row][column]

Mat3 multiply(const Mat3 &a, const Mat3 &b) {
    Mat3 m{};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            for (int k = 0; k < 3; k++) m[i][j] += a[i][k] * b[k][j];
    return m;
}

// Right-handed turns about x and y, and the opposite sense about z.
Mat3 rotationRef(double ax, double ay, double az) {
    Mat3 x = {{{1, 0, 0}, {0, std::cos(ax), -std::sin(ax)}, {0, std::sin(ax), std::cos(ax)}}};
    Mat3 y = {{{std::cos(ay), 0, std::sin(ay)}, {0, 1, 0}, {-std::sin(ay), 0, std::cos(ay)}}};
    Mat3 z = {{{std::cos(az), std::sin(az), 0}, {-std::sin(az), std::cos(az), 0}, {0, 0, 1}}};
    return multiply(multiply(x, y), z);
}

// Forward-difference normal of the sphere of radius 0.5 about (0.1, 0.2, 0.3).
std::array<double, 3> sphereNormalRef(double x, double y, double z, double dx) {
    auto sphere = [](double px, double py, double pz) {
        return std::sqrt((px - .1) * (px - .1) + (py - .2) * (py - .2) + (pz - .3) * (pz - .3)) -
               .5;
    };
    double s = sphere(x, y, z);
    std::array<double, 3> n = {sphere(x + dx, y, z) - s, sphere(x, y + dx, z) - s,
                               sphere(x, y, z + dx) - s};
    double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (double &v : n) v /= length;
    return n;
}

struct LibraryCase {
    const char *name;
    std::vector<const char *> symbols;
    const char *globals;  // definitions the symbols expect from the program
    const char *body;     // GLSL that sets vec4 r
    Vec4 expected;
    double tolerance;
};

std::vector<LibraryCase> libraryCases() {
    const Mat3 rot = rotationRef(.3, -1.1, 2.);
    const std::array<double, 3> n = sphereNormalRef(.5, .6, .1, .01);
    return {
        {"add keeps the nearer, the second on a tie",
         {glsl_lib_add},
         "",
         "add(vec2(.5,1.), vec2(.5,2.), r.xy); add(vec2(.3,1.), vec2(.5,2.), r.zw);",
         {.5, 2, .3, 1},
         1e-7},
        {"add with the second nearer",
         {glsl_lib_add},
         "",
         "add(vec2(.5,1.), vec2(-.3,2.), r.xy);",
         {-.3, 2, 0, 0},
         1e-7},
        {"dbox centre, corner, face, inside",
         {glsl_lib_dbox},
         "",
         "dbox(vec2(0.), vec2(.3,.2), r.x); dbox(vec2(.5,-.4), vec2(.3,.2), r.y);"
         "dbox(vec2(.1,.5), vec2(.3,.2), r.z); dbox(vec2(-.25,.05), vec2(.3,.2), r.w);",
         {-.2, rectDistance(.5, -.4, .3, .2), .3, -.05},
         1e-6},
        {"dbox3 centre, corner, face, edge",
         {glsl_lib_dbox3},
         "",
         "vec3 b = vec3(.3,.2,.25); dbox3(vec3(0.), b, r.x); dbox3(vec3(.5,.4,-.45), b, r.y);"
         "dbox3(vec3(.1,.1,.5), b, r.z); dbox3(vec3(-.35,.25,0.), b, r.w);",
         {-.2, boxDistance(.5, .4, -.45, .3, .2, .25), .25, boxDistance(-.35, .25, 0, .3, .2, .25)},
         1e-6},
        {"dcircle",
         {glsl_lib_dcircle},
         "",
         "dcircle(vec2(0.), r.x); dcircle(vec2(3.,4.), r.y); dcircle(vec2(-.6,.8), r.z);",
         {-1, 4, 0, 0},
         1e-6},
        // An arc from 3 to 4 rad crosses the angle pi where atan wraps around.
        {"dcirclesegment across pi",
         {glsl_lib_dcirclesegment},
         "",
         "dcirclesegment(1.2*vec2(cos(3.5),sin(3.5)), 1., 3., 4., r.x);"
         "dcirclesegment(vec2(1.,0.), 1., 3., 4., r.y);"
         "dcirclesegment(.5*vec2(cos(3.1),sin(3.1)), 1., 4., 3., r.z);"
         "dcirclesegment(2.*vec2(cos(-3.),sin(-3.)), 1., 3., 4., r.w);",
         {.2, arcDistance(1, 0, 1, 3, 4), .5, 1},
         1e-5},
        {"dcirclesegment below -pi and short arcs",
         {glsl_lib_dcirclesegment},
         "",
         "dcirclesegment(1.5*vec2(cos(2.8),sin(2.8)), 1., -4., -3., r.x);"
         "dcirclesegment(vec2(0.,-2.), 2., -1., 1., r.y);"
         "dcirclesegment(vec2(.3,.4), .5, .5, 1.5, r.z);"
         "dcirclesegment(vec2(-1.,0.), .5, -1., 1., r.w);",
         {.5, arcDistance(0, -2, 2, -1, 1), 0, arcDistance(-1, 0, .5, -1, 1)},
         1e-5},
        {"dlinesegment middle and both ends",
         {glsl_lib_dlinesegment},
         "",
         "vec2 a = vec2(.1,.2), b = vec2(1.1,.7);"
         "dlinesegment(vec2(.5,.6), a, b, r.x); dlinesegment(vec2(-.3,.4), a, b, r.y);"
         "dlinesegment(vec2(1.6,-.8), a, b, r.z); dlinesegment(vec2(.6,.45), a, b, r.w);",
         {segmentDistance(.5, .6, .1, .2, 1.1, .7), segmentDistance(-.3, .4, .1, .2, 1.1, .7),
          segmentDistance(1.6, -.8, .1, .2, 1.1, .7), 0},
         1e-6},
        // b = (0.3, 0.1), tilt 0.2: the top edge runs from x = -0.2 to 0.4, the bottom one from
        // -0.4 to 0.2.
        {"drhomboid edges and centre",
         {glsl_lib_drhomboid, glsl_lib_dbox},
         "",
         "vec2 b = vec2(.3,.1); drhomboid(vec2(.1,.1), b, .2, r.x); drhomboid(vec2(.35,.1), b, .2, "
         "r.y);"
         "drhomboid(vec2(-.35,-.1), b, .2, r.z); drhomboid(vec2(0.), b, .2, r.w);",
         {0, 0, 0, -.1},
         1e-6},
        {"drhomboid outside, sheared box distance",
         {glsl_lib_drhomboid, glsl_lib_dbox},
         "",
         "vec2 b = vec2(.3,.1); drhomboid(vec2(.5,-.1), b, .2, r.x); drhomboid(vec2(.2,.5), b, .2, "
         "r.y);",
         {rectDistance(.6, -.1, .3, .1), rectDistance(.2 - .5, .5, .3, .1), 0, 0},
         1e-6},
        {"dist",
         {glsl_lib_dvoronoi},
         "",
         "dist(vec2(1.,2.), vec2(4.,6.), r.x);",
         {5, 0, 0, 0},
         1e-6},
        {"rand at (-400, -400)", {glsl_lib_rand}, "", "rand(vec2(-400.), r.x);", {0, 0, 0, 0}, 0},
        {"rot3 first column",
         {glsl_lib_rot3},
         "",
         "mat3 m; rot3(vec3(.3,-1.1,2.), m); r.xyz = m[0];",
         {rot[0][0], rot[1][0], rot[2][0], 0},
         1e-6},
        {"rot3 second column",
         {glsl_lib_rot3},
         "",
         "mat3 m; rot3(vec3(.3,-1.1,2.), m); r.xyz = m[1];",
         {rot[0][1], rot[1][1], rot[2][1], 0},
         1e-6},
        {"rot3 third column",
         {glsl_lib_rot3},
         "",
         "mat3 m; rot3(vec3(.3,-1.1,2.), m); r.xyz = m[2];",
         {rot[0][2], rot[1][2], rot[2][2], 0},
         1e-6},
        // Exactly the minimum from a gap of k on; k/6 below it for equal arguments.
        {"smoothmin",
         {glsl_lib_smoothmin},
         "",
         "smoothmin(.3, .7, .2, r.x); smoothmin(.7, .3, .4, r.y); smoothmin(.5, .5, .3, r.z);"
         "smoothmin(.3, .35, .2, r.w);",
         {.3, .3, .45, .3 - .75 * .75 * .75 * .2 / 6},
         1e-6},
        {"stroke, also in place",
         {glsl_lib_stroke},
         "",
         "stroke(0., .05, r.x); stroke(-.2, .05, r.y); float d = -.2; stroke(d, .05, d); r.z = d;"
         "stroke(.1, .05, r.w);",
         {-.05, .15, .15, .05},
         1e-6},
        {"normal of a sphere",
         {glsl_lib_normal},
         "void scene(in vec3 x, out vec2 s) { s = vec2(length(x-vec3(.1,.2,.3))-.5, 4.); }\n",
         "normal(vec3(.5,.6,.1), r.xyz, .01);",
         {n[0], n[1], n[2], 0},
         1e-4},
        // The emblem: a cube of half-size 0.2 (times size) with bar-shaped holes right through it.
        {"dboxemblem solid corner, hole at the centre",
         {glsl_widgets_dboxemblem, glsl_lib_dbox3},
         "",
         "dboxemblem(vec3(.19,-.19,.19), 1., r.xy); dboxemblem(vec3(0.), 1., r.zw);",
         {-.01, 1, .02, 2},
         1e-6},
        {"dboxemblem hole wall, plain outer face",
         {glsl_widgets_dboxemblem, glsl_lib_dbox3},
         "",
         "dboxemblem(vec3(0.,.0199,.19), 1., r.xy); dboxemblem(vec3(0.,.035,.2005), 1., r.zw);",
         {.0001, 2, .0005, 1},
         1e-6},
        {"dboxemblem mirrored front holes",
         {glsl_widgets_dboxemblem, glsl_lib_dbox3},
         "",
         "dboxemblem(vec3(-.11,0.,.19), 1., r.xy); dboxemblem(vec3(.11,.1,-.19), 1., r.zw);",
         {.02, 2, .02, 2},
         1e-6},
        {"dboxemblem mirrored side and top holes",
         {glsl_widgets_dboxemblem, glsl_lib_dbox3},
         "",
         "dboxemblem(vec3(.19,-.11,0.), 1., r.xy); dboxemblem(vec3(0.,-.19,-.11), 1., r.zw);",
         {.02, 2, .02, 2},
         1e-6},
        {"dboxemblem scales with size",
         {glsl_widgets_dboxemblem, glsl_lib_dbox3},
         "",
         "dboxemblem(vec3(.95,.95,-.95), 5., r.xy); dboxemblem(vec3(0.,.175,1.0025), 5., r.zw);",
         {-.05, 1, .0025, 1},
         1e-5},
    };
}

TEST_F(LibraryTest, FunctionsMatchTheirReferences) {
    for (const LibraryCase &c : libraryCases()) {
        std::vector<Vec4> got = draw(c.symbols, c.globals, c.body);
        expectNear(got[0], c.expected, c.tolerance, c.name);
    }
}

// --- Noise ---

TEST_F(LibraryTest, LfnoiseStaysInRangeAndMeetsRandAtTheLattice) {
    // A 24 x 1 row sweeping 0.29 cells per pixel, plus the lattice and edge cases after it.
    const int sweep = 24;
    std::vector<Vec4> got = draw({glsl_lib_lfnoise, glsl_lib_rand}, "", R"(
    if(i < 24) {
        vec2 t = vec2(-3.1, 5.3) + float(i)*vec2(.29, -.37);
        lfnoise(t, r.x); rand(t, r.y);
    } else if(i == 24) {
        lfnoise(vec2(3.,-7.), r.x); rand(vec2(3.,-7.), r.y);
    } else if(i == 25) {
        lfnoise(vec2(3.25,-7.), r.x); rand(vec2(3.,-7.), r.y); rand(vec2(4.,-7.), r.z);
    } else if(i == 26) {
        lfnoise(vec2(3.,-6.6), r.x); rand(vec2(3.,-7.), r.y); rand(vec2(3.,-6.), r.z);
    })",
                                 sweep + 3);
    for (int i = 0; i < sweep; i++) {
        EXPECT_GE(got[i][0], -1.0) << i;
        EXPECT_LE(got[i][0], 1.0) << i;
        EXPECT_GE(got[i][1], 0.0) << i;
        EXPECT_LT(got[i][1], 1.0) << i;
    }
    EXPECT_NEAR(got[sweep][0], -1 + 2 * got[sweep][1], 1e-6);
    // Along one axis the noise blends its two lattice values with the cubic weight 3f^2 - 2f^3.
    double wx = smoothstepRef(0, 1, .25), wy = smoothstepRef(0, 1, .4);
    const Vec4 &x = got[sweep + 1], &y = got[sweep + 2];
    EXPECT_NEAR(x[0], (-1 + 2 * x[1]) * (1 - wx) + (-1 + 2 * x[2]) * wx, 1e-5);
    EXPECT_NEAR(y[0], (-1 + 2 * y[1]) * (1 - wy) + (-1 + 2 * y[2]) * wy, 1e-5);
}

// --- Voronoi ---

// The test's cell hash: dyadic coefficients keep it exact in float and double alike.
const char *const testHash22 =
    "void hash22(in vec2 a, out vec2 b)\n"
    "{ b = fract(vec2(a.x*a.x*.0390625+a.y*.71875, a.x*.59375+a.y*a.y*.1015625)); }\n";

std::array<double, 2> testHash(double x, double y) {
    double u = x * x * .0390625 + y * .71875, v = x * .59375 + y * y * .1015625;
    return {u - std::floor(u), v - std::floor(v)};
}

// Brute force over a wide patch of cells: the nearest control point, the distance to
// the nearest bisector with another point, and half the distance to the nearest other point.
Vec4 voronoiRef(double x, double y) {
    std::vector<std::array<double, 2>> points;
    for (int i = -4; i <= 4; i++)
        for (int j = -4; j <= 4; j++) {
            double kx = std::floor(x) + i, ky = std::floor(y) + j;
            std::array<double, 2> h = testHash(kx, ky);
            points.push_back({kx + h[0], ky + h[1]});
        }
    std::array<double, 2> p = points[0];
    for (const auto &q : points)
        if (std::hypot(x - q[0], y - q[1]) < std::hypot(x - p[0], y - p[1])) p = q;
    double border = 1e9, half = 1e9;
    for (const auto &q : points) {
        double ox = p[0] - q[0], oy = p[1] - q[1], length = std::hypot(ox, oy);
        if (length == 0) continue;
        double mx = .5 * (p[0] + q[0]), my = .5 * (p[1] + q[1]);
        border = std::min(border, std::fabs(((x - mx) * ox + (y - my) * oy) / length));
        half = std::min(half, .5 * length);
    }
    return {border, p[0], p[1], half};
}

TEST_F(LibraryTest, DvoronoiMeasuresTheCellBorderAndNeverItsOwnPoint) {
    // A row of points in steps that are no fraction of a cell, so they land all over the cells.
    const int count = 32;
    std::vector<Vec4> got = draw({glsl_lib_dvoronoi}, testHash22, R"(
    vec2 x = vec2(-4.3, 2.1) + float(i)*vec2(.37, -.23);
    dvoronoi(x, r.x, r.yz, r.w);)",
                                 count);
    for (int i = 0; i < count; i++) {
        Vec4 expected = voronoiRef(-4.3 + i * .37, 2.1 - i * .23);
        EXPECT_GT(got[i][0], 0.0) << i;
        EXPECT_GT(got[i][3], 0.0) << i;
        expectNear(got[i], expected, 1e-5, "dvoronoi at point " + std::to_string(i));
    }
}

// --- Beat pulse ---

double pulseRef(double t, double start, double period) {
    double s1 = std::fmod(t + .3 - start, period) - period / 2;
    return smoothstepRef(-period / 12, 0, s1) * (1 - smoothstepRef(0, period / 4, s1));
}

TEST_F(LibraryTest, ScaleFollowsTheTempoMap) {
    auto scaleAt = [](double time) {
        return draw({glsl_widgets_scale}, "", "scale(r.x);", 1, [&](GLuint program) {
            glUniform1f(glGetUniformLocation(program, "iTime"), float(time));
        })[0][0];
    };
    const double peak = 44.9483 - .3 + .374975 / 2 + 100 * .374975;  // a beat of the 160 bpm row
    const struct {
        double time, expected;
    } cases[] = {
        {.3429, 1},
        {0, pulseRef(0, 0, .4286)},  // about 0.104, falling from the peak at -0.0857
        {.5, 0},                     // quiet between two beats
        {3.4286, pulseRef(3.4286, 3.4286, .4225)},
        {peak, 1},
        {peak - .374975 / 24, .5},  // half-way up
        {-.5, 0},
        {222.7965, 0},  // the map ends here
        {230, 0},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(scaleAt(c.time), c.expected, 2e-3) << "iTime " << c.time;

    // Half-way down from a beat in the middle of each row: a wrong start or period
    // shifts the phase there.
    const double rows[][2] = {{0, .4286},         {3.4286, .4225},     {16.9497, .416675},
                              {30.283, .410975},  {41.7899, .4},       {43.3899, .3896},
                              {44.9483, .374975}, {157.4483, .379775}, {169.6002, .384625},
                              {181.9079, .3896},  {194.3754, .39475}};
    const double ends[] = {3.4286,   16.9497,  30.283,   41.7899,  43.3899, 44.9483,
                           157.4483, 169.6002, 181.9079, 194.3754, 222.7965};
    for (int k = 0; k < 11; k++) {
        double start = rows[k][0], period = rows[k][1];
        double beat = std::floor((ends[k] - start) / period / 2);
        double time = start - .3 + period / 2 + beat * period + period / 8;
        EXPECT_NEAR(scaleAt(time), .5, 2e-3) << "row " << k << ", iTime " << time;
    }
}

// --- Widgets ---

// The widgets are probed on a screen 4000 pixels high, where their anti-aliased
// edges are 0.00075 screen heights wide, so each probe is either fully in or out.
const std::array<double, 3> backdrop = {.25, .5, .75}, white = {1, 1, 1}, black = {0, 0, 0};

// The window's own colour at height v over the backdrop, for the window half-height 0.3.
std::array<double, 3> windowColour(double v) {
    const double base[3] = {.2 * .46, .2 * .07, .2 * .1};
    double grey = std::sqrt(backdrop[0] * backdrop[0] + backdrop[1] * backdrop[1] +
                            backdrop[2] * backdrop[2]) /
                  std::sqrt(3.0);
    double blend = std::clamp(.5 - .5 * v / .3, 0.0, 1.0);
    std::array<double, 3> colour;
    for (int k = 0; k < 3; k++) {
        double top = backdrop[k] + (base[k] - backdrop[k]) * .2,
               bottom = grey + (base[k] - grey) * .8;
        colour[k] = top + (bottom - top) * blend;
    }
    return colour;
}

struct Probe {
    double u, v;  // screen heights from the widget's centre
    std::array<double, 3> colour;
    const char *what;
};

struct WidgetCase {
    const char *call;  // GLSL painting col at uv
    std::vector<const char *> symbols;
    std::vector<Probe> probes;
};

TEST_F(LibraryTest, WidgetsPaintTheirParts) {
    // Progress bars of half-extents 0.1 x 0.015: the fill spans at most -w..w, w = 0.09925.
    const std::vector<const char *> bar = {glsl_widgets_addprogressbar, glsl_lib_dbox};
    const std::vector<const char *> window = {glsl_widgets_addwindow, glsl_lib_dbox,
                                              glsl_lib_dlinesegment, glsl_lib_stroke};
    const WidgetCase cases[] = {
        {"addprogressbar(uv, col, vec2(.1,.015), 0.);",
         bar,
         {{0, .016, white, "top outline"},
          {.05, -.016, white, "bottom outline"},
          {0, 0, backdrop, "no fill in the middle"},
          {-.09, 0, backdrop, "no fill at the left"},
          {.1011, 0, backdrop, "no right side"},
          {-.1011, 0, backdrop, "no left side"}}},
        {"addprogressbar(uv, col, vec2(.1,.015), 1.);",
         bar,
         {{-.095, 0, white, "fill at the left end"},
          {.095, 0, white, "fill at the right end"},
          {0, .011, white, "fill near its top"},
          {0, .0135, backdrop, "gap between fill and outline"},
          {.0997, 0, backdrop, "nothing beyond w"}}},
        {"addprogressbar(uv, col, vec2(.1,.015), .25);",
         bar,
         {{-.051, 0, white, "fill before a quarter"},
          {-.048, 0, backdrop, "no fill after a quarter"}}},
        {"addwindow(uv, col, vec2(.72,.3));",
         window,
         {{.9, 0, backdrop, "far outside"},
          {0, 0, windowColour(0), "centre"},
          {0, .25, windowColour(.25), "near the top"},
          {.7195, 0, windowColour(0), "no side border"},
          {0, .3015, white, "top border"},
          {-.3, -.3015, white, "bottom border"},
          {.687, .26, white, "close box"},
          {.68, .275, white, "close box outline"},
          {.68, .2725, windowColour(.2725), "gap inside the close box"},
          {.68, .26, black, "cross"}}},
    };
    for (const WidgetCase &c : cases) {
        std::string probes;
        for (const Probe &p : c.probes)
            probes += (probes.empty() ? "vec2(" : ", vec2(") + std::to_string(p.u) + "," +
                      std::to_string(p.v) + ")";
        const int count = int(c.probes.size());
        std::string body = "    const vec2 probes[" + std::to_string(count) + "] = vec2[" +
                           std::to_string(count) + "](" + probes +
                           ");\n    vec2 uv = probes[i];\n    vec3 col = vec3(.25,.5,.75);\n    " +
                           c.call + "\n    r = vec4(col, 1.);";
        std::vector<Vec4> got = draw(c.symbols, "", body, count, [](GLuint program) {
            glUniform2f(glGetUniformLocation(program, "iResolution"), 4000.f, 4000.f);
        });
        for (int i = 0; i < count; i++)
            expectNear(got[i],
                       {c.probes[i].colour[0], c.probes[i].colour[1], c.probes[i].colour[2], 1},
                       1e-5, std::string(c.call) + " " + c.probes[i].what);
    }
}

// --- The symbols as the reference compiler sees them, and linked as the programs link them ---

struct LibrarySymbol {
    const char *file;  // below glsl/
    const char *source;
    bool versionLine;  // the version-less symbols are compiled as GLSL 1.10
};

const LibrarySymbol librarySymbols[] = {
    {"lib/add.frag", glsl_lib_add, false},
    {"lib/dbox.frag", glsl_lib_dbox, true},
    {"lib/dbox3.frag", glsl_lib_dbox3, true},
    {"lib/dcircle.frag", glsl_lib_dcircle, true},
    {"lib/dcirclesegment.frag", glsl_lib_dcirclesegment, true},
    {"lib/dlinesegment.frag", glsl_lib_dlinesegment, true},
    {"lib/drhomboid.frag", glsl_lib_drhomboid, true},
    {"lib/dvoronoi.frag", glsl_lib_dvoronoi, true},
    {"lib/lfnoise.frag", glsl_lib_lfnoise, true},
    {"lib/normal.frag", glsl_lib_normal, false},
    {"lib/rand.frag", glsl_lib_rand, true},
    {"lib/rot3.frag", glsl_lib_rot3, false},
    {"lib/smoothmin.frag", glsl_lib_smoothmin, false},
    {"lib/stroke.frag", glsl_lib_stroke, false},
    {"widgets/addprogressbar.frag", glsl_widgets_addprogressbar, true},
    {"widgets/addwindow.frag", glsl_widgets_addwindow, true},
    {"widgets/dboxemblem.frag", glsl_widgets_dboxemblem, true},
    {"widgets/scale.frag", glsl_widgets_scale, true},
};

TEST(LibrarySymbols, OpenWithACommentAndTheirVersionLineAndPassTheReferenceCompiler) {
    for (const LibrarySymbol &symbol : librarySymbols) {
        std::string source = symbol.source;
        EXPECT_EQ(source.rfind("// ", 0), 0u) << symbol.file;
        size_t lineEnd = source.find('\n');
        if (symbol.versionLine)
            EXPECT_EQ(source.compare(lineEnd + 1, 13, "#version 130\n"), 0) << symbol.file;
        else
            EXPECT_EQ(source.find("#version"), std::string::npos) << symbol.file;
        std::string arguments = (symbol.versionLine ? "" : "-d ") + glslFile(symbol.file);
        ReferenceResult reference = runReferenceCompiler(arguments);
        EXPECT_TRUE(reference.passed) << arguments << "\n" << reference.output;
    }
}

// The library symbols of a program with a main symbol of the test's own that calls
// them; a prototype without a body is reported only for a function that is called.
struct ProgramSubset {
    const char *name;
    const char *main;
    std::vector<int> symbols;  // ShaderSymbolIds, in attach order
};

// The library symbols of a program: all but its main source, in attach order.
std::vector<int> librarySymbolsOf(int program) {
    const ShaderProgram &linked = programTable[program];
    return std::vector<int>(linked.symbols + 1, linked.symbols + linked.symbolCount);
}

const char *const emblemMain = R"(#version 130
out vec4 fragColor;
const vec3 c = vec3(1.,0.,-1.);
const float pi = acos(-1.);
void scale(out float s);
void dbox3(in vec3 x, in vec3 b, out float d);
void rot3(in vec3 p, out mat3 rot);
void stroke(in float d0, in float s, out float d);
void add(in vec2 sda, in vec2 sdb, out vec2 sdf);
void dboxemblem(in vec3 x, in float size, out vec2 sdf);
void normal(in vec3 x, out vec3 n, in float dx);
void scene(in vec3 x, out vec2 sdf)
{
    mat3 R;
    rot3(vec3(-pi/2., 0., pi/2.), R);
    x = R*x;
    dboxemblem(x, .5, sdf);
    stroke(sdf.x, .001, sdf.x);
    float d;
    dbox3(x, 100.*c.xxx, d);
    add(sdf, vec2(-d, 2.), sdf);
}
void main()
{
    float s;
    vec3 n;
    scale(s);
    normal(vec3(.1, .2, .3), n, 5.e-4);
    fragColor = vec4(n, s);
}
)";

// The second post pass calls no progress bar and the final pass no beat pulse; the Voronoi
// functions are declared but not called, so no hash is needed.
const char *const postMain = R"(#version 130
out vec4 fragColor;
uniform vec2 iResolution;
void addwindow(in vec2 uv, inout vec3 col, in vec2 dimensions);
void scale(out float s);
void lfnoise(in vec2 t, out float n);
void smoothmin(in float a, in float b, in float k, out float dst);
void dcircle(in vec2 x, out float d);
void dcirclesegment(in vec2 x, in float R, in float p0, in float p1, out float d);
void drhomboid(in vec2 x, in vec2 b, in float tilt, out float dst);
void dvoronoi(in vec2 x, out float d, out vec2 p, out float control_distance);
void main()
{
    vec2 uv = (gl_FragCoord.xy-.5*iResolution)/iResolution.y;
    vec3 col = vec3(.5);
    float a, b, d;
    addwindow(uv, col, vec2(.72, .3));
    scale(a);
    lfnoise(uv, b);
    smoothmin(a, b, .1, a);
    dcircle(uv, b);
    dcirclesegment(uv, 1., 0., 1., d);
    drhomboid(uv, vec2(.1), .1, d);
    fragColor = vec4(col, a+b+d);
}
)";

const char *const finalMain = R"(#version 130
out vec4 fragColor;
uniform vec2 iResolution;
void addwindow(in vec2 uv, inout vec3 col, in vec2 dimensions);
void addprogressbar(in vec2 uv, inout vec3 col, in vec2 dimensions, in float progress);
void rand(in vec2 x, out float n);
void dbox(in vec2 x, in vec2 b, out float d);
void stroke(in float d0, in float s, out float d);
void main()
{
    vec2 uv = (gl_FragCoord.xy-.5*iResolution)/iResolution.y;
    vec3 col = vec3(.5);
    float a, d;
    addwindow(uv, col, vec2(.72, .3));
    addprogressbar(uv, col, vec2(.1, .015), .5);
    rand(uv, a);
    dbox(uv, vec2(.1), d);
    stroke(d, .01, d);
    fragColor = vec4(col, a+d);
}
)";

const char *const voronoiMain = R"(#version 130
out vec4 fragColor;
void dvoronoi(in vec2 x, out float d, out vec2 p, out float control_distance);
void hash22(in vec2 a, out vec2 b)
{
    vec3 p3 = fract(vec3(a.xyx)*vec3(.1031, .1030, .0973));
    p3 += dot(p3, p3.yzx+33.33);
    b = fract(vec2((p3.x+p3.y)*p3.z, (p3.x+p3.z)*p3.y));
}
void main()
{
    float d, cd;
    vec2 p;
    dvoronoi(gl_FragCoord.xy/8., d, p, cd);
    fragColor = vec4(d, p, cd);
}
)";

// The library symbols of the emblem scene, the second post pass and the final pass, as
// their programs list them; the text symbols come along so that the whole library is
// linked together.
const ProgramSubset programSubsets[] = {
    {"emblem scene", emblemMain, librarySymbolsOf(EmblemSceneProgram)},
    {"second post pass", postMain, librarySymbolsOf(PostPass2Program)},
    {"final pass", finalMain, librarySymbolsOf(FinalPassProgram)},
    {"voronoi with its hash", voronoiMain, {SymbolDvoronoi}},
};

TEST_F(LibraryTest, SymbolsLinkTogetherInTheDriverAndTheReferenceLinker) {
    for (const ProgramSubset &subset : programSubsets) {
        std::string mainPath =
            ::testing::TempDir() + "library_main_" + std::to_string(getpid()) + ".frag";
        std::ofstream(mainPath, std::ios::binary) << subset.main;
        std::vector<std::string> sources{subset.main};
        std::string files = mainPath;
        for (int symbol : subset.symbols) {
            sources.push_back(symbolTable[symbol].source);
            files += " " + glslFile(symbolPaths[symbol]);
        }
        EXPECT_EQ(linkLog(sources), "") << subset.name;
        ReferenceResult reference = runReferenceCompiler("-l -d " + files);
        EXPECT_TRUE(reference.passed) << subset.name << ": -l -d " << files << "\n"
                                      << reference.output;
        std::remove(mainPath.c_str());
    }
}

}  // namespace
