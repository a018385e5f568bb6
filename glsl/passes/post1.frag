// post1: first post-processing pass, linked alone: the scene in a band across the middle, a studded metal plate above and below it, the makers' emblem with two sparkles, a faint grid and scan lines.
#version 130

uniform vec2 iResolution;    // pixels
uniform sampler2D iChannel0; // the scene image, unit 0
uniform float iTime;         // global demo time, seconds
uniform float iFSAA;         // samples per pixel; set by the frame loop, not read here

out vec4 fragColor;

const vec3 c = vec3(1.,0.,-1.);
const float pi = acos(-1.);

// The emblem, the letters VELOMIR, as 71 line segments (x1, y1, x2, y2) in the box x -0.5..0.5,
// y -0.145..0.145: one closed outline per letter and one more for each counter of O and R,
// which the even-odd rule of dvelomir turns into holes. The pass stretches the box about
// three times more in y than in x, so the letters are narrow here. tools/emblem.py prints it.
const int npts = 284;
const float path[npts] = float[npts](
    // V, 6 segments
    -.500, .145, -.460, .145,
    -.460, .145, -.432, .023,
    -.432, .023, -.403, .145,
    -.403, .145, -.363, .145,
    -.363, .145, -.432, -.145,
    -.432, -.145, -.500, .145,
    // E, 12 segments
    -.331, -.145, -.218, -.145,
    -.218, -.145, -.218, -.087,
    -.218, -.087, -.301, -.087,
    -.301, -.087, -.301, -.029,
    -.301, -.029, -.234, -.029,
    -.234, -.029, -.234, .029,
    -.234, .029, -.301, .029,
    -.301, .029, -.301, .087,
    -.301, .087, -.218, .087,
    -.218, .087, -.218, .145,
    -.218, .145, -.331, .145,
    -.331, .145, -.331, -.145,
    // L, 6 segments
    -.185, -.145, -.082, -.145,
    -.082, -.145, -.082, -.087,
    -.082, -.087, -.155, -.087,
    -.155, -.087, -.155, .145,
    -.155, .145, -.185, .145,
    -.185, .145, -.185, -.145,
    // O, 8 segments
    -.021, -.145, .059, -.145,
    .059, -.145, .088, -.058,
    .088, -.058, .088, .058,
    .088, .058, .059, .145,
    .059, .145, -.021, .145,
    -.021, .145, -.049, .058,
    -.049, .058, -.049, -.058,
    -.049, -.058, -.021, -.145,
    // O counter, 8 segments
    -.008, -.087, .046, -.087,
    .046, -.087, .057, -.052,
    .057, -.052, .057, .052,
    .057, .052, .046, .087,
    .046, .087, -.008, .087,
    -.008, .087, -.019, .052,
    -.019, .052, -.019, -.052,
    -.019, -.052, -.008, -.087,
    // M, 12 segments
    .120, -.145, .120, .145,
    .120, .145, .162, .145,
    .162, .145, .200, .000,
    .200, .000, .239, .145,
    .239, .145, .280, .145,
    .280, .145, .280, -.145,
    .280, -.145, .250, -.145,
    .250, -.145, .250, .029,
    .250, .029, .200, -.116,
    .200, -.116, .150, .029,
    .150, .029, .150, -.145,
    .150, -.145, .120, -.145,
    // I, 4 segments
    .313, -.145, .345, -.145,
    .345, -.145, .345, .145,
    .345, .145, .313, .145,
    .313, .145, .313, -.145,
    // R, 11 segments
    .377, -.145, .377, .145,
    .377, .145, .472, .145,
    .472, .145, .500, .058,
    .500, .058, .500, .012,
    .500, .012, .487, -.029,
    .487, -.029, .500, -.145,
    .500, -.145, .460, -.145,
    .460, -.145, .447, -.029,
    .447, -.029, .408, -.029,
    .408, -.029, .408, -.145,
    .408, -.145, .377, -.145,
    // R counter, 4 segments
    .408, .029, .470, .029,
    .470, .029, .470, .087,
    .470, .087, .408, .087,
    .408, .087, .408, .029
);

// Hash of a 2-D point to [0, 1).
//splice rand from lib/rand.frag

// Smooth value noise in [-1, 1], one random value per integer lattice point.
//splice lfnoise from lib/lfnoise.frag

// Fractal sum of lfnoise over the frequencies d, 2d, 4d, ... below b, each octave weighted e
// times the one before, normalised by the sum of the weights.
void mfnoise(in vec2 x, in float d, in float b, in float e, out float n)
{
    float a = 1., nf;
    n = 0.;
    for(float f = d; f < b; f *= 2.)
    {
        lfnoise(f*x, nf);
        n += a*nf;
        a *= e;
    }
    n *= (1.-e)/(1.-a);
}

// One-dimensional ramp noise: from the hash of floor(x) to the hash of ceil(x) with slope
// sqrt(3), centred on the cell and clamped between the two.
void cnoise(in float x, out float n)
{
    float x1 = floor(x), x2 = ceil(x), f = fract(x), h1, h2;
    rand(x1*c.xx, h1);
    rand(x2*c.xx, h2);
    float g = h1 <= h2 ? f : 1.-f;
    n = clamp(sqrt(3.)*g+.5*(h1+h2-sqrt(3.)), min(h1, h2), max(h1, h2));
}

// Exact unsigned distance to the segment from p1 to p2 (distinct points).
//splice dlinesegment from lib/dlinesegment.frag

// Signed distance to the emblem in its box units, negative inside, at most 1. The nearest
// segment gives the distance; x is inside when an odd number of segments pass at or above it
// within their horizontal extent. A vertical segment divides by zero and never counts.
void dvelomir(in vec2 x, out float ret)
{
    ret = 1.;
    float count = 0., d;
    for(int i = 0; i < npts; i += 4)
    {
        vec2 p = vec2(path[i], path[i+1]),
            q = vec2(path[i+2], path[i+3])-p,
            k = x-p;
        float beta = k.x/q.x,
            alpha = q.y*k.x/q.x-k.y;
        if(beta >= 0. && beta <= 1. && alpha >= 0.) count += 1.;
        dlinesegment(x, p, p+q, d);
        ret = min(ret, d);
    }
    if(mod(count, 2.) == 1.) ret = -ret;
}

// Coverage of a shape at distance d: a falling step three pixels wide when the screen height
// is one unit.
float sm(in float d)
{
    return smoothstep(1.5/iResolution.y, -1.5/iResolution.y, d);
}

// Extrudes the 2-D distance d2d along z to the height h, centred on z = 0.
void zextrude(in float z, in float d2d, in float h, out float d)
{
    vec2 w = vec2(d2d, abs(z)-.5*h);
    d = min(max(w.x, w.y), 0.)+length(max(w, 0.));
}

// Cubic smooth minimum of a and b, blended over a width k > 0.
//splice smoothmin from lib/smoothmin.frag

// The studded plate: the plane z = 0 with a flat round stud in every cell of a 0.025 grid,
// every other row shifted by half a cell, blended smoothly into the plane. Material 0.
void scene(in vec3 x, out vec2 sdf)
{
    sdf = vec2(x.z, 0.);
    float r = .025, d;
    vec2 y = x.xy;
    y.x += .5*r*mod(floor(x.y/r)+.5, 2.);
    y = mod(y, r)-.5*r;
    d = length(y)-.25*r;
    zextrude(x.z, d, .005, d);
    smoothmin(sdf.x, d, .01, sdf.x);
}

// Unit surface normal of the scene by forward differences of step dx.
//splice normal from lib/normal.frag

// A star-shaped sparkle centred at uv = 0, twice as bright as white so that it stays white
// under the grid drawn over it.
void glanz(in vec2 uv, inout vec3 col)
{
    float phi = atan(uv.y, uv.x),
        s = sin(2.2*pi*phi),
        rho = .03*(.5+.5*s*s*s);
    col = mix(2.*c.xxx, col, smoothstep(0., rho, length(uv)));
}

void main()
{
    vec2 fragCoord = gl_FragCoord.xy;
    vec3 c2 = texture(iChannel0, fragCoord/iResolution).rgb;
    vec2 uv = (fragCoord-.5*iResolution)/iResolution.y;

    // March from just above the plate, so that few steps reach it.
    vec3 o = c.yyx,
        dir = normalize(vec3(uv, -1.)),
        x, col;
    vec2 s;
    float d = -(o.z-.01)/dir.z;
    int i;
    for(i = 0; i < 250; ++i)
    {
        x = o+d*dir;
        scene(x, s);
        if(s.x < 1.e-4) break;
        d += s.x;
    }

    if(i < 250)
    {
        vec3 n, l;
        float na;
        normal(x, n, 5.e-4);
        l = normalize(x+.5*n);

        // The plate takes a violet tint of the scene behind it, lit brighter on studs facing
        // up and to the right, under a grey noise layer; then diffuse and specular light.
        col = .5*.7*vec3(.16,.02,.40)*c2;
        mfnoise(uv, 3., 300., .25, na);
        col = mix(col, 4.*col, clamp(n.y, 0., 1.));
        col = mix(col, 2.*col, clamp(n.x+n.y, 0., 1.));
        col = mix(col, vec3(.55,.55,.55), .8+.2*na);
        col = .1*col+.8*col*col*dot(l, n)+3.4*col*col*abs(dot(reflect(l, n), dir));
        col = clamp(col, 0., 1.);
        col = col*col*col;
    }
    else col = c.xyy;

    // Ragged dark blue edges at the bottom and the top of the screen.
    float f;
    cnoise(4.*uv.x, f);
    col = mix(col, .6*(col*col*col+vec3(0.,0.,.4)), sm(uv.y+1.-.1*f-.51));
    cnoise(4.*uv.x-1337., f);
    col = mix(.6*(col*col*col+vec3(0.,0.,.4)), col, sm(uv.y-1.+.1*f+.51));
    col *= length(col)/sqrt(3.);
    vec3 c1 = col;

    // The emblem in the upper strip: a soft shadow, an orange fill from the plate's colour
    // and an over-bright white outline.
    dvelomir(1.1*vec2(1.3,4.)*(uv-vec2(.38,.4375)), d);
    col = mix(col, .3*col, sm((d-.02)/4.));
    d += .002;
    col = mix(col, mix(col, 4.*vec3(1.,.3,.1)*c1, .9), sm(d/4.));
    col = mix(col, 2.*c.xxx, 4.*sm(abs(d)-.002));

    // The scene shows in a band about y = -0.025 with ragged edges, lined in white and magenta.
    cnoise(4.*uv.x-2337., f);
    float e = abs(x.y+.025)-.05*f;
    col = mix(col, c2, sm(e-.375));
    col = mix(col, c.xxx, sm(abs(e-.375)-.002));
    col = mix(col, 2.*vec3(.79,.03,.33), sm(abs(e-.372)-.001));

    glanz(uv-vec2(.73,.47), col);
    glanz(uv-vec2(.03,.47), col);

    // A faint grid through the centres of 0.025 cells, its strength drifting with time.
    vec2 y = abs(mod(uv, .025)-.0125);
    float rr;
    lfnoise(uv-mod(uv, .025)-iTime, rr);
    col = mix(col, mix(c.xxx, c.yyy, sm(min(y.x, y.y))), .1*rr);

    col += vec3(0.,.05,.1)*sin(1050.*uv.y+5.*iTime);
    fragColor = vec4(clamp(col, 0., 1.), 1.);
}
