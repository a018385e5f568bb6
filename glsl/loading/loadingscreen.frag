// Loading screen, linked alone: a butterfly that swings and fills with colour over soft blobs.
#version 150

uniform vec2 iResolution; // pixels
uniform float iProgress;  // 0 at the start of loading, 0.75 at its end

out vec4 fragColor;

const vec3 c = vec3(1.,0.,-1.);
const float pi = acos(-1.);
const float fsaa = 4.; // samples per pixel, a square number

// Coverage of a shape at distance d: a falling step three pixels wide when the screen height
// is one unit.
float sm(in float d)
{
    return smoothstep(1.5/iResolution.y, -1.5/iResolution.y, d);
}

// Hash of a 2-D point to [0, 1).
//splice rand from lib/rand.frag

// Smooth value noise in [-1, 1], one random value per integer lattice point.
void lfnoise(in vec2 t, out float n)
{
    vec2 i = floor(t);
    vec2 f = smoothstep(0., 1., fract(t));
    float r00, r10, r01, r11;
    rand(i, r00);
    rand(i+c.xy, r10);
    rand(i+c.yx, r01);
    rand(i+c.xx, r11);
    float u = -1.+2.*mix(r00, r01, f.y),
        v = -1.+2.*mix(r10, r11, f.y);
    n = mix(u, v, f.x);
}

// Cubic smooth minimum of a and b, blended over a width k > 0.
//splice smoothmin from lib/smoothmin.frag

// Pseudo-random offset in [0, 1)^2 of the control point of the integer cell a.
void hash22(in vec2 a, out vec2 b)
{
    vec3 p3 = fract(a.xyx*vec3(.1031, .1030, .0973));
    p3 += dot(p3, p3.yzx+33.33);
    b = fract(vec2((p3.x+p3.y)*p3.z, (p3.x+p3.z)*p3.y));
}

//splice dist from lib/dvoronoi.frag

// The control point nearest to x among the nine cells around it; on a tie the first visited wins.
void nearest_controlpoint(in vec2 x, out vec2 p)
{
    float dmin = 1.e5, d;
    vec2 y = floor(x), q, o;
    for(float i = -1.; i <= 1.; i += 1.)
        for(float j = -1.; j <= 1.; j += 1.)
        {
            hash22(y+vec2(i,j), o);
            q = y+vec2(i,j)+o;
            dist(x, q, d);
            if(d < dmin)
            {
                dmin = d;
                p = q;
            }
        }
}

// Distance d from x to the border of its Voronoi cell, the cell's control point p, and half the
// distance from p to its nearest neighbouring control point (the radius of the cell's inner
// circle); x in cell units.
void dvoronoi(in vec2 x, out float d, out vec2 p, out float control_distance)
{
    nearest_controlpoint(x, p);
    vec2 y = floor(p), q, o;
    d = 1.e4;
    control_distance = 1.e4;
    for(float i = -2.; i <= 2.; i += 1.)
        for(float j = -2.; j <= 2.; j += 1.)
        {
            if(i == 0. && j == 0.) continue;
            hash22(y+vec2(i,j), q);
            q += y+vec2(i,j);
            o = p-q;
            float l = length(o);
            d = min(d, abs(.5*l-dot(x-q, o)/l));
            control_distance = min(control_distance, .5*l);
        }
}

// Smooth Voronoi: the point of cell c lies on the cell's diagonal at c + rand(c). d is the distance
// from x to the borders of the cell of the nearest point z, the borders blended over the width k.
void dsmoothvoronoi(in vec2 x, in float k, out float d, out vec2 z)
{
    vec2 y = floor(x), cz = y, p, o;
    float dmin = 10., r, l;
    for(float i = -1.; i <= 1.; i += 1.)
        for(float j = -1.; j <= 1.; j += 1.)
        {
            rand(y+vec2(i,j), r);
            p = y+vec2(i,j)+r;
            l = length(x-p);
            if(l < dmin)
            {
                dmin = l;
                z = p;
                cz = y+vec2(i,j);
            }
        }
    d = 1.;
    for(float i = -1.; i <= 1.; i += 1.)
        for(float j = -1.; j <= 1.; j += 1.)
        {
            if(y+vec2(i,j) == cz) continue;
            rand(y+vec2(i,j), r);
            p = y+vec2(i,j)+r;
            o = p-z;
            l = length(.5*o-dot(x-z, o)/dot(o, o)*o);
            smoothmin(d, l, k, d);
        }
}

// Distance from x to the quadratic Bezier curve with control points p0, p1, p2: the nearest curve
// parameter is a root of a cubic, solved in closed form.
void dspline2(in vec2 x, in vec2 p0, in vec2 p1, in vec2 p2, out float ds)
{
    vec2 E = x-p0, F = p2-2.*p1+p0, G = p1-p0;
    vec3 ai = vec3(3.*dot(G,F), 2.*dot(G,G)-dot(E,F), -dot(E,G))/dot(F,F);

    // Depressed cubic s^3 + p s + q = 0 with t = s - tau.
    float tau = ai.x/3., p = ai.y-tau*ai.x, q = -tau*(tau*tau+p)+ai.z,
        dis = q*q/4.+p*p*p/27.;

    // One real root (Cardano, with real cube roots), else three (the trigonometric form).
    if(dis > 0.)
    {
        vec2 ki = -.5*q*c.xx+sqrt(dis)*c.xz;
        ki = sign(ki)*pow(abs(ki), c.xx/3.);
        float t = clamp(ki.x+ki.y-tau, 0., 1.);
        vec2 dt = (1.-t)*(1.-t)*p0+2.*(1.-t)*t*p1+t*t*p2;
        ds = length(x-dt);
        return;
    }

    float f = sqrt(-4.*p/3.), alpha = acos(-.5*q*sqrt(-27./(p*p*p)))/3.;
    vec3 t = clamp(vec3(-f*cos(alpha+pi/3.), f*cos(alpha), -f*cos(alpha-pi/3.))-tau, 0., 1.);
    ds = length(x-((1.-t.x)*(1.-t.x)*p0+2.*(1.-t.x)*t.x*p1+t.x*t.x*p2));
    ds = min(ds, length(x-((1.-t.y)*(1.-t.y)*p0+2.*(1.-t.y)*t.y*p1+t.y*t.y*p2)));
    ds = min(ds, length(x-((1.-t.z)*(1.-t.z)*p0+2.*(1.-t.z)*t.z*p1+t.z*t.z*p2)));
}

// Signed distance (negative inside) to the right wing; x in wing plane units, the body at
// x.x = 0.
void dbutterflywing(in vec2 x, out float d)
{
    float y = x.y, da;
    x.x -= .15-.1*abs(y);

    dspline2(x, vec2(.6,.4), vec2(0.,.4), c.yy, d);
    dspline2(x, c.yy, vec2(0.,-.2), vec2(.1,-.2), da);
    d = min(d, da);
    dspline2(x, vec2(.1,-.2), vec2(.1,-.2), vec2(.4,-.4), da);
    d = min(d, da);

    float w = .15*smoothstep(-.1, .2, y)*smoothstep(.4, .2, y)*cos(pi*y)
        +.2*smoothstep(.1, -.2, y)*smoothstep(-.4, 0., y)*cos(pi*y);
    d = 2.*(abs(d)-w-.02*smoothstep(.4, .3, abs(y)));
}

// Colour of the wing at x (wing plane units): cells of a smooth Voronoi pattern in polar
// coordinates with dark borders, grain, and half desaturated.
void butterflytexture(in vec2 x, out vec3 col)
{
    vec2 y = vec2(length(x), atan(x.y, x.x)), z;
    float v, d;
    dsmoothvoronoi(4.*y, .5, v, z);
    v /= 4.;
    z /= 4.;
    rand(z, d);
    col = mix(mix(vec3(.01,.02,.59), vec3(.49,0.,.87), d), c.yyy, sm(abs(v)-.03));
    col = mix(col, 2.*col, sm(.001*v));

    float r, g, b;
    rand(x, r);
    rand(x+1337., g);
    rand(x+2337., b);
    col += .2*vec3(r, g, b);
    col = mix(col, length(col)/sqrt(3.)*c.xxx, .5);
}

// Six layers of blobs, one disc in each Voronoi cell, then a pink glow about the centre.
void addbackground(in vec2 uv, inout vec3 col)
{
    float s = 1., n, r, d, dv, vc;
    vec2 o, x, p;
    vec3 tint;
    for(float i = 0.; i < 6.; i += 1.)
    {
        lfnoise(i*c.xx, n);
        rand(i*c.xx, o.x);
        rand(i*c.xx+1337., o.y);
        o = (-1.+2.*o)*s;
        x = uv+o;
        dvoronoi(x*s, dv, p, vc);
        rand(p, r);
        d = length(x-p/s)-.5*vc/s;
        // Weights from 1 to 2 push a blob past its violet-to-white tint; r < .5 leaves it out.
        tint = mix(vec3(.42,.05,.95), c.xxx, r*(.5+.5*n));
        col = mix(col, mix(col, tint, 2.*step(.5, r)*r), sm(d/22.));
        s += .4;
    }

    lfnoise(150.*atan(uv.y, uv.x)*c.xx, n);
    col = mix(col, vec3(.69,.01,.37), 1.-.5*length(uv)-.1*abs(n));
}

// The two wings in a plane through the origin that holds the y axis; each half of the screen
// tilts its wing about that axis. A ray that misses the plane draws nothing.
void addbutterfly(in vec2 uv, inout vec3 col)
{
    vec3 o = vec3(0.,-.3,.75),
        r = c.xyy,
        u = cross(normalize(-o), -r),
        dir = normalize(uv.x*r+uv.y*u-o);

    float st = sin(2.*pi*iProgress),
        ta = .7*sign(uv.x)*st*st;
    vec2 cs = vec2(cos(ta), sin(ta));
    vec3 p1 = vec3(cs.x, 0., cs.y);

    // Solves pu p1 + pv (0, 1, 0) - t dir = o; with a unit dir, t is the distance along the ray.
    mat3 m = mat3(p1, c.yxy, -dir);
    if(determinant(m) == 0.) return;
    vec3 ret = inverse(m)*o;
    if(ret.z > 100.) return;

    float db;
    vec3 c1;
    dbutterflywing(vec2(abs(ret.x), ret.y), db);
    butterflytexture(ret.xy, c1);
    if(ret.y >= -.4+.8*iProgress)
        c1 = .2*length(c1)/sqrt(3.)*c.xxx;

    col = mix(col, c.yyy, sm(db));
    db += .04;
    col = mix(col, c1, sm(db));
    col = mix(col, 12.*vec3(.99,.44,.37), sm(abs(db-.063)-.01)/12.);
    col = mix(col, 22.*vec3(1.,1.,0.), sm(abs(db-.063)-.001)/12.);
}

// The picture at the pixel position f (pixels).
void picture(in vec2 f, out vec3 col)
{
    vec2 uv = 3.*(f-.5*iResolution)/iResolution.y;
    col = vec3(.04,.02,.29);
    addbackground(uv, col);
    addbutterfly(uv, col);
    col = clamp(mix(col, col*col, col), 0., 1.);
    col += vec3(0.,.05,.1)*sin(1050.*uv.y+5.);
    col = clamp(col, 0., 1.);
}

void main()
{
    // The mean of fsaa samples on a square grid 1.5 pixels apart.
    float bound = sqrt(fsaa)-1.;
    vec3 col = c.yyy, s;
    for(float i = -.5*bound; i <= .5*bound; i += 1.)
        for(float j = -.5*bound; j <= .5*bound; j += 1.)
        {
            picture(gl_FragCoord.xy+1.5*vec2(i,j), s);
            col += s;
        }
    fragColor = vec4(col/fsaa, 1.);
}
