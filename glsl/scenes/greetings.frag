// greetings: scene linked alone, a slanted view down onto a wooden bar counter gliding toward the viewer, with rows of hexagonal beer glasses refracted over five bounces and coasters printed with seven greeting emblems in turn.
#version 130

uniform float iTime;       // seconds since the start of the scene's interval
uniform vec2 iResolution;  // pixels
uniform float iFader0, iFader1, iFader2, iFader3, iFader4, iFader5, iFader6, iFader7; // not read

out vec4 fragColor;

const vec3 c = vec3(1.,0.,-1.);
const float pi = acos(-1.);

// Coverage of a shape at distance d: a falling step three pixels wide when the screen height
// is one unit.
float sm(in float d)
{
    return smoothstep(1.5/iResolution.y, -1.5/iResolution.y, d);
}

// Hash of a 2-D point to [0, 1).
//splice rand from lib/rand.frag

// Smooth value noise in [-1, 1], one random value per integer lattice point.
//splice lfnoise from lib/lfnoise.frag

// Fractal value noise in [-1, 1]: octaves at the frequencies d, 2d, 4d, ... below b, each
// weighted e times the one before and shifted by its own weight, so that the octaves do not
// share their lattice origin.
void mfnoise(in vec2 x, in float d, in float b, in float e, out float n)
{
    n = 0.;
    float a = 1., nf = 0., buf;
    for(float f = d; f < b; f *= 2.)
    {
        lfnoise(f*x+.1*a, buf);
        n += a*buf;
        a *= e;
        nf += 1.;
    }
    n *= (1.-e)/(1.-pow(e, nf));
}

// Union of two (distance, material) pairs; the second wins a tie.
//splice add from lib/add.frag

// Cubic smooth minimum of a and b, blended over a width k > 0.
//splice smoothmin from lib/smoothmin.frag

// Exact signed distance to the rectangle with half-extents b about the origin.
void dbox(in vec2 x, in vec2 b, out float d)
{
    vec2 da = abs(x)-b;
    d = length(max(da, c.yy))+min(max(da.x, da.y), 0.);
}

// Unsigned distance to the segment from p1 to p2.
void dlinesegment(in vec2 x, in vec2 p1, in vec2 p2, out float d)
{
    vec2 da = p2-p1;
    d = length(x-mix(p1, p2, clamp(dot(x-p1, da)/dot(da, da), 0., 1.)));
}

// Extrudes the 2-D distance d2d along z into a prism of height h centred on z = 0.
void zextrude(in float z, in float d2d, in float h, out float d)
{
    vec2 w = vec2(d2d, abs(z)-.5*h);
    d = min(max(w.x, w.y), 0.)+length(max(w, c.yy));
}

// Regular N-gon with its corners at radius 0.5, the corners pulled in where s is small
// (near the foot and the rim of the glass). A bound, in the units of x.
void dbeerpolygon(in vec2 x, in float N, in float s, out float d)
{
    float w = 2.*pi/N,
        t = mod(atan(x.y, x.x), w)-.5*w,
        // smoothstep(s, 1., |t|) written out, so that s = 1 (equal edges) gives 0, not 0/0.
        ts = clamp((clamp(abs(t), 0., 1.)-s)/max(1.-s, 1.e-6), 0., 1.);
    d = -.5+length(x)*cos(t)/cos(.5*w)+.1*ts*ts*(3.-2.*ts);
}

// Distance from x to the point of the quadratic Bezier curve p0, p1, p2 at the parameter t,
// clamped to the curve's ends.
void dist3(in vec3 p0, in vec3 p1, in vec3 p2, in vec3 x, in float t, out float d)
{
    t = clamp(t, 0., 1.);
    d = length(x-(1.-t)*(1.-t)*p0-2.*(1.-t)*t*p1-t*t*p2);
}

// Exact distance from x to the quadratic Bezier curve p0, p1, p2 (p1 off the line p0 p2):
// the parameter of the nearest point solves a cubic, taken in closed form.
void dspline3(in vec3 x, in vec3 p0, in vec3 p1, in vec3 p2, out float ds)
{
    vec3 E = x-p0, F = p2-2.*p1+p0, G = p1-p0,
        ai = vec3(3.*dot(G,F), 2.*dot(G,G)-dot(E,F), -dot(E,G))/dot(F,F);

    // Depressed cubic u^3 + alpha u + beta = 0 with t = u - tau.
    float tau = ai.x/3., alpha = ai.y-tau*ai.x, beta = -tau*(tau*tau+alpha)+ai.z,
        D = .25*beta*beta+alpha*alpha*alpha/27.;

    if(D > 0.)
    {
        // One real root (Cardano).
        vec2 v = -.5*beta+sqrt(D)*c.xz,
            u = sign(v)*pow(abs(v), vec2(1./3.));
        dist3(p0, p1, p2, x, u.x+u.y-tau, ds);
        return;
    }

    // Three real roots (trigonometric form). Here alpha < 0; the acos argument lies in
    // [-1, 1] up to rounding, which the clamp removes, and the min keeps alpha = 0 finite.
    float m = sqrt(-4.*alpha/3.),
        theta = acos(clamp(-.5*beta*sqrt(-27./min(alpha*alpha*alpha, -1.e-30)), -1., 1.))/3.;
    vec3 t = c.zxz*m*cos(theta+vec3(pi/3., 0., -pi/3.))-tau;
    float d1, d2, d3;
    dist3(p0, p1, p2, x, t.x, d1);
    dist3(p0, p1, p2, x, t.y, d2);
    dist3(p0, p1, p2, x, t.z, d3);
    ds = min(d1, min(d2, d3));
}

// Signed distance to the closed polygon of the first n of the vertices v (n <= 7), by the
// even-odd rule; in the units of x.
void dpolygon(in vec2 x, in vec2 v[7], in int n, out float d)
{
    float s = 1., ds;
    d = 1.e4;
    for(int i = 0; i < n; ++i)
    {
        vec2 a = v[i], b = v[i == n-1 ? 0 : i+1];
        dlinesegment(x, a, b, ds);
        d = min(d, ds);
        // A crossing of the horizontal ray from x toward +x flips inside and outside.
        if((a.y > x.y) != (b.y > x.y) && x.x < a.x+(x.y-a.y)*(b.x-a.x)/(b.y-a.y))
            s = -s;
    }
    d *= s;
}

// Emblem 1, a crest: a pointed shield crossed by a chevron, with a roundel below it.
void dgreetemblem1(in vec2 x, out float d)
{
    float top, bottom, band, roundel;
    dbox(x-vec2(0., .3), vec2(.5, .25), top);
    // The lower half: two arcs meeting in the point (0, -0.72), vertical at x = +-0.5.
    bottom = max(length(vec2(abs(x.x)+.3429, x.y-.05))-.8429, x.y-.3);
    d = min(top, bottom);
    dlinesegment(vec2(abs(x.x), x.y), vec2(0., .3), vec2(.6, -.08), band);
    roundel = length(x-vec2(0., -.33))-.12;
    d = max(d, -min(band-.08, roundel));
}

// Emblem 2, a letterform: a bold K, a stem and two arms that meet it at mid-height.
void dgreetemblem2(in vec2 x, out float d)
{
    // Drawn at 1/0.9 of its size and scaled down, arms clipped flat at the cap height.
    vec2 y = x/.9;
    float stem, upper, lower;
    dbox(y-vec2(-.3, 0.), vec2(.12, .6), stem);
    dlinesegment(y, vec2(-.2, -.05), vec2(.42, .6), upper);
    dlinesegment(y, vec2(.02, .17), vec2(.42, -.6), lower);
    d = .9*min(stem, max(min(upper, lower)-.12, abs(y.y)-.6));
}

// Emblem 3, a five-pointed star, tips at radius 0.75, inner corners at radius 0.32.
void dgreetemblem3(in vec2 x, out float d)
{
    // Fold the point into the half sector between a tip (on +y) and its inner corner.
    float w = 2.*pi/5.,
        a = mod(atan(x.x, x.y)+.5*w, w)-.5*w;
    vec2 p = length(x)*vec2(abs(sin(a)), cos(a)),
        tip = vec2(0., .75),
        inner = .32*vec2(sin(.5*w), cos(.5*w)),
        e = inner-tip;
    dlinesegment(p, tip, inner, d);
    // The origin's side of the edge is inside.
    d *= sign(e.x*(p.y-tip.y)-e.y*(p.x-tip.x));
}

// Emblem 4, a heart: a square turned by 45 degrees with a round lobe on each upper edge.
void dgreetemblem4(in vec2 x, out float d)
{
    float sq;
    vec2 y = x-vec2(0., -.05);
    dbox(mat2(.7071, .7071, -.7071, .7071)*y, vec2(.33), sq);
    // Lobes of radius 0.33 centred on the midpoints of the square's upper edges.
    d = min(sq, length(vec2(abs(y.x), y.y)-vec2(.2333))-.33);
}

// Emblem 5, a level meter: four bars on a base line whose heights follow four noise values,
// which come to rest 24 to 26 s into the scene. r scales the emblem (1 on the coasters).
void dgreetemblem5(in vec2 x, in float r, out float d)
{
    vec4 n;
    lfnoise(1.*c.xx-3.*iTime, n.x);
    lfnoise(2.*c.xx-2.4*iTime, n.y);
    lfnoise(3.*c.xx-2.9*iTime, n.z);
    lfnoise(4.*c.xx-3.1*iTime, n.w);
    n *= 1.-clamp((iTime-24.)/2., 0., 1.);

    x /= r;
    // Bars of half-width 0.1 at x = -0.42, -0.14, 0.14, 0.42, standing on y = -0.5 and
    // 0.1 to 0.9 high, on a base plate below them.
    vec4 h = .25+.2*n;
    float b1, b2, b3, b4, base;
    dbox(vec2(x.x+.42, x.y+.5-h.x), vec2(.1, h.x), b1);
    dbox(vec2(x.x+.14, x.y+.5-h.y), vec2(.1, h.y), b2);
    dbox(vec2(x.x-.14, x.y+.5-h.z), vec2(.1, h.z), b3);
    dbox(vec2(x.x-.42, x.y+.5-h.w), vec2(.1, h.w), b4);
    dbox(x-vec2(0., -.56), vec2(.52, .04), base);
    d = r*min(min(min(b1, b2), min(b3, b4)), base);
}

// Emblem 6, a lightning bolt.
void dgreetemblem6(in vec2 x, out float d)
{
    dpolygon(x, vec2[7](vec2(.15, .75), vec2(-.36, -.05), vec2(-.03, -.05), vec2(-.15, -.75),
        vec2(.38, .12), vec2(.05, .12), c.yy), 6, d);
}

// Emblem 7, a crown: three points on a band, a ball on each point and three stones cut into
// the band.
void dgreetemblem7(in vec2 x, out float d)
{
    dpolygon(x, vec2[7](vec2(-.55, -.45), vec2(.55, -.45), vec2(.55, .3), vec2(.27, .02),
        vec2(0., .45), vec2(-.27, .02), vec2(-.55, .3)), 7, d);
    vec2 y = vec2(abs(x.x), x.y);
    d = min(d, min(length(y-vec2(.55, .34)), length(x-vec2(0., .5)))-.08);
    d = max(d, -(min(length(y-vec2(.3, -.27)), length(x-vec2(0., -.27)))-.07));
}

// The emblem of index e (0 to 6) for emblems 1 to 7, so that each is compiled once.
void dgreetemblem(in float e, in vec2 x, out float d)
{
    if(e < .5) dgreetemblem1(x, d);
    else if(e < 1.5) dgreetemblem2(x, d);
    else if(e < 2.5) dgreetemblem3(x, d);
    else if(e < 3.5) dgreetemblem4(x, d);
    else if(e < 4.5) dgreetemblem5(x, 1., d);
    else if(e < 5.5) dgreetemblem6(x, d);
    else dgreetemblem7(x, d);
}

// Wood grain of the counter at the point p (scene units, moving with the counter): the
// relief, in [-1, 1], of fibres that run along y and waver slowly.
void woodgrain(in vec2 p, out float grain)
{
    float w, g;
    lfnoise(p.y*c.xx, w);
    w *= .0005;
    mfnoise(p.y*c.xx, 1., 100., .15, g);
    g = .9+.1*g;
    mfnoise((p.x-w)*tanh(g)*c.xx, 40., 4000., .75, grain);
}

// Row values at the point p (scene units, moving with the counter): the row's local y and
// its random value a.
void row(in vec2 p, out float ly, out float a)
{
    ly = mod(p.y, .5)-.25;
    rand((p.y-ly)/.5*c.xx, a);
}

// Distance and material of the counter, coasters, glasses and beer.
void scene(in vec3 x, out vec2 sdf)
{
    vec3 p = x+.3*iTime*c.yxy;
    p.x -= .4;

    float grain;
    woodgrain(p.xy, grain);
    float counter = abs(p.z+.2)-.2-.001*grain;

    p.x += .5;
    float ly, a;
    row(p.xy, ly, a);
    vec2 z = vec2(p.x-.5*a, ly);

    float coaster;
    zextrude(p.z, length(z+.3*c.xy)-.1, .005, coaster);

    float phi = 2.*pi*a;
    z = mat2(cos(phi), sin(phi), -sin(phi), cos(phi))*z;
    float P, W, Wc, h, beer;
    dbeerpolygon(8.*z, 6., smoothstep(-.05, .1, p.z)*smoothstep(.25, .1, p.z), P);
    zextrude(p.z, P, .4, W);
    zextrude(p.z, P, .5, Wc);
    W = max(W, -Wc);
    W = (abs(W)-.01)/12.;

    dspline3(vec3(z, abs(p.z-.1)), vec3(.11, 0., 0.), vec3(.11, 0., .06), vec3(.05, 0., .05), h);
    h = abs(abs(h)-.01)-.001;
    smoothmin(W, h, .02, W);

    zextrude(p.z, P, .3, beer);
    beer /= 12.;

    sdf = c.xy;
    add(sdf, vec2(coaster, -1.), sdf);
    add(sdf, vec2(W, 1.), sdf);
    add(sdf, vec2(beer, 2.), sdf);
    add(sdf, vec2(counter, 0.), sdf);
}

// Unit surface normal of the scene by forward differences of step dx (zero where the scene
// is flat).
void normal(in vec3 x, out vec3 n, in float dx)
{
    vec2 s, na;

    scene(x, s);
    scene(x+dx*c.xyy, na);
    n.x = na.x;
    scene(x+dx*c.yxy, na);
    n.y = na.x;
    scene(x+dx*c.yyx, na);
    n.z = na.x;
    n -= s.x;
    // A march that ends far from every surface sees the constant distance 1, which has no
    // gradient: a zero normal there, instead of the NaN of normalising the zero vector.
    n = dot(n, n) > 0. ? normalize(n) : c.yyy;
}

// The counter's colour at uv (scene units) with the surface normal n: dark and light wood
// along the same grain as the relief, warmed where the surface leans toward +x and +z.
void floor_texture(in vec2 uv, in vec3 n, inout vec3 col)
{
    uv.y += .3*iTime;
    uv.x -= .4;
    float grain;
    woodgrain(uv, grain);
    col = mix(vec3(.11,.11,.11), vec3(.56,.44,.38), .5+.5*grain);
    col = mix(col, vec3(.87,.52,.13), clamp(.1*dot(n, c.xyx), 0., 1.));
}

// The coaster print at uv (scene units): a blue ring with gold edges, a coloured disc and the
// row's greeting emblem on it in the coaster's light colour.
void greetings_texture(in vec2 uv, out vec3 col)
{
    uv.y += .3*iTime;
    uv.x += .1;
    float ly, a;
    row(uv, ly, a);
    vec2 z = vec2(uv.x-.5*a+.3, ly);

    col = 2.*vec3(.88,.89,.91);

    float d = abs(length(z)-.07)-.01;
    col = mix(col, 3.5*vec3(0.,.18,.36), sm(d));
    col = mix(col, 2.*vec3(.64,.61,.42), sm(abs(d)-.002));

    // Emblem index of the row k (k + 0.5 is (uv.y - ly)/0.5); mod of the whole number keeps
    // the cycle going for negative rows.
    float e = mod(floor((uv.y-ly)/.5), 7.);
    vec3 ca = e < .5 ? 1.8*vec3(.97,.24,.24)
        : e < 1.5 ? 2.8*vec3(.03,.39,.35)
        : e < 2.5 ? 2.2*sqrt(vec3(.83,.42,.01))
        : e < 3.5 ? 2.2*sqrt(vec3(.95,.26,.60))
        : e < 4.5 ? c.xxx
        : e < 5.5 ? vec3(0.,0.,2.)
        : c.yyy;
    float E;
    dgreetemblem(e, 15.*z, E);

    col = mix(col, ca, sm(abs(length(z)-.09)-.002));
    col = mix(col, ca, sm(length(z)-.055));
    col = mix(col, 2.*vec3(.88,.89,.91), sm(E/15.));
}

// Lights the surface point x of material s.y seen along dir, with the light direction l and
// the normal n: coaster and counter replace col, glass and beer blend 40 % into it.
void illuminate(inout vec3 col, in vec3 dir, in vec3 l, in vec3 n, in vec3 x, in vec2 s)
{
    float spec = pow(abs(dot(reflect(l, n), dir)), 2.),
        dln = dot(l, n);
    vec3 c1;
    if(s.y < -.5)
    {
        greetings_texture(x.xy, c1);
        col = .1*c1+.2*c1*dln+1.4*c1*spec;
    }
    else if(s.y < .5)
    {
        floor_texture(x.xy, n, c1);
        col = .1*c1+.2*c1*dln+1.4*mix(c1, vec3(.59,.58,.55), spec);
    }
    else if(s.y < 1.5)
    {
        c1 = c.xxx;
        col = mix(col, .1*c1+.2*c1*dln+.4*c1*spec, .4);
    }
    else
    {
        c1 = mix(vec3(1.,.99,.35), vec3(.97,.72,0.), 1.-clamp(x.z/.2, 0., 1.));
        col = mix(col, .1*c1+.2*c1*dln+1.8*c1*spec, .4);
    }
}

void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    vec2 uv = .5*(fragCoord-.5*iResolution)/iResolution.y;
    vec3 o = vec3(0., -1., .4),
        r = c.xyy,
        u = cross(normalize(-o), -r),
        dir = normalize(uv.x*r+uv.y*u-o),
        col = c.xxx,
        x = o, n, l;
    vec2 s = c.xy;

    // Pass 0 is the primary ray, started on the plane z = 0.22 just above all geometry;
    // passes 1 to 5 are the refraction bounces through glass and beer. One march loop for
    // all of them keeps the scene compiled once here.
    float d = -(o.z-.22)/dir.z;
    for(int j = 0; j < 6; ++j)
    {
        float smax = j == 0 ? .03 : .05;
        bool hit = false;
        for(int i = 0; i < 200; ++i)
        {
            x = o+d*dir;
            scene(x, s);
            if(s.x < 1.e-4)
            {
                hit = true;
                break;
            }
            if(d > 10.) break;
            d += min(s.x, smax);
        }
        if(j == 0 && !hit) break;

        normal(x, n, 5.e-5);
        l = n;
        illuminate(col, dir, l, n, x, s);
        if(s.y < .5 && j == 0) break;

        // Into the next surface, with the normal as computed; total internal reflection
        // gives the zero direction, whose march stays at the bounce point.
        o = x;
        dir = refract(dir, n, .92);
        d = .01;
    }

    col = col*col*col*col;

    // Shadow toward the light above and to the left; a march that rises above the geometry
    // also counts when it stops within the light's distance.
    o = x;
    dir = normalize(vec3(-.2, 0., .2));
    d = .01;
    for(int i = 0; i < 200; ++i)
    {
        x = o+d*dir;
        scene(x, s);
        if(s.x < .001 || x.z > .22) break;
        d += s.x;
    }
    if(d < .2828 && s.y <= 1.) col *= .4;

    fragColor = vec4(clamp(col, 0., 1.), 1.);
}

void main()
{
    mainImage(fragColor, gl_FragCoord.xy);
}
