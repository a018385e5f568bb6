// forestmountains: scene linked alone, a low flight toward a sunset over forested hills cut by a valley that drowns in mist, motion-blurred over three sample times.
#version 130

uniform float iTime;       // seconds since the start of the scene's interval
uniform vec2 iResolution;  // pixels
uniform float iFader0, iFader1, iFader2, iFader3, iFader4, iFader5, iFader6, iFader7; // not read

out vec4 fragColor;

const vec3 c = vec3(1.,0.,-1.);
const float pi = acos(-1.);

// The sample time of the current motion-blur sample, seconds; only the terrain moves with it.
float gTime;

// Coverage of a 2-D shape at distance d (screen heights): 1 inside, 0 outside, over three pixels.
float sm(in float d)
{
    return smoothstep(1.5/iResolution.y, -1.5/iResolution.y, d);
}

// Hash of a 2-D point to [0, 1).
//splice rand from lib/rand.frag

// Smooth value noise in [-1, 1], one random value per integer lattice point.
//splice lfnoise from lib/lfnoise.frag

// Fractal value noise: octaves at the frequencies d, 2d, 4d, ... below b, each one e times
// the amplitude of the one before, scaled by the sum of the amplitudes so that it stays in [-1, 1].
void mfnoise(in vec2 x, in float d, in float b, in float e, out float n)
{
    float a = 1.,
        nf;
    n = 0.;
    for(float f = d; f < b; f *= 2.)
    {
        lfnoise(f*x, nf);
        n += a*nf;
        a *= e;
    }
    // a is e^K after K octaves: (1 + e + ... + e^(K-1)) = (1 - e^K)/(1 - e).
    n *= (1.-e)/(1.-a);
}

// Union of two (distance, material) pairs: the nearer one, the second on a tie.
//splice add from lib/add.frag

// Both crossings of the ray o + t·dir with the sphere of radius R about the origin, the smaller
// first, or (10000, 10000) when the ray misses it.
void analytical_sphere(in vec3 o, in vec3 dir, in float R, out vec2 d)
{
    float a = dot(dir, dir),
        b = dot(o, dir),
        cc = dot(o, o)-R*R,
        disc = b*b-a*cc;
    if(disc < 0.)
    {
        d = 1.e4*c.xx;
        return;
    }
    disc = sqrt(disc);
    d = vec2(-b-disc, -b+disc)/a;
}

// Ray parameter of the crossing with the plane through the origin with normal plane_normal,
// or 10000 when the plane lies behind the ray's start.
void analytical_plane(in vec3 o, in vec3 dir, in vec3 plane_normal, out float d)
{
    d = -dot(o, plane_normal)/dot(dir, plane_normal);
    if(d < 0.) d = 1.e4;
}

// Terrain at the sample time gTime: noisy hills with fine forest roughness, sunk along a
// winding valley (material 1), and the mist floor z = -1 that covers everything below it
// (material 3).
void scene(in vec3 x, out vec2 sdf)
{
    vec3 p = x+vec3(0.,.3*gTime,0.);
    float lo, lo2, hi, w;
    lfnoise(1.3*p.xy, lo);
    lfnoise(3.3*p.xy, lo2);
    lo = .5+.5*lo-.1*lo2;
    mfnoise(p.xy, 80., 800., .3, hi);
    lfnoise(.1*p.y*c.xx, w);
    sdf = vec2(p.z+lo-.1*abs(hi)+2.*smoothstep(.7, -.3, abs(p.x-1.2*w))+.1, 1.);
    add(sdf, vec2(p.z+1., 3.), sdf);
}

// Unit normal of the scene by forward differences of step dx.
//splice normal from lib/normal.frag

// Painted evening sky at the sky coordinates uv (x around the horizon, y the height): a pink
// to orange gradient, three banded cloud layers and a distant ridge.
void evening_sky(in vec2 uv, out vec3 col)
{
    float n, nf;

    col = mix(vec3(.97,.22,.85), vec3(1.,.49,.25), uv.y);
    col = sqrt(abs(col));

    lfnoise(uv, n);
    mfnoise(uv, 2., 15000., .45, nf);
    n = mix(n, nf, .5);
    col = mix(col, vec3(.87,.33,.48), clamp(abs(.5+1.9*n)-.4, 0., 1.));

    lfnoise(uv+.03*c.yx, n);
    mfnoise(uv+.03*c.yx, 2., 15000., .65, nf);
    n = mix(n, nf, .5);
    col = mix(col, vec3(.45,.14,.04), clamp(abs(-.2+.9*n)-.3, 0., 1.));

    lfnoise(uv+.06*c.yx, n);
    mfnoise(uv+.06*c.yx, 2., 15000., .55, nf);
    n = mix(n, nf, .5);
    col = mix(col, c.xxy, clamp(abs(-.3+.9*n)-.2, 0., 1.));
    col = mix(col, vec3(.01,.05,.13), clamp(abs(-.3+.9*n)-.05, 0., 1.));

    // The ridge's outline follows the last layer's noise.
    col = mix(col, .75*vec3(.42,.27,.22), sm(uv.y-.3+.3*n));

    col *= col;
}

// One motion-blur sample of the picture at the sample time t_ (seconds).
void mainImage(out vec4 fragColor, in vec2 fragCoord, in float t_)
{
    gTime = t_;

    vec2 uv = .5*(fragCoord-.5*iResolution)/iResolution.y;
    vec3 o = c.yzy+.1*c.yyx,
        target = c.yyy,
        r = c.xyy,
        u = cross(normalize(target-o), -r),
        dir = normalize(uv.x*r+uv.y*u-o),
        col = c.yyy,
        x;

    // First hit without marching: the start plane z = 0 (terrain, tag 0) or the far side of
    // the sky sphere (tag 1, also on a tie).
    vec2 sphere, hit;
    float plane;
    analytical_sphere(o, dir, 20., sphere);
    analytical_plane(o, dir, c.yyx, plane);
    add(vec2(plane, 0.), vec2(sphere.y, 1.), hit);

    if(hit.y == 0.)
    {
        // Terrain: the march starts on the plane z = 0, above all ground. The distance is a
        // bound only (noise displacement), hence the clamped step.
        float d = hit.x;
        vec2 s;
        int i;
        for(i = 0; i < 450; ++i)
        {
            x = o+d*dir;
            scene(x, s);
            if(s.x < .001) break;
            d += min(s.x, .05);
        }

        // A ray that found nothing keeps a zero normal, which leaves the tint and darkening
        // below without effect.
        vec3 n = c.yyy;
        if(i < 450)
        {
            normal(x, n, .08);
            vec3 l = normalize(x+.5*n);
            if(s.y == 3.) col = c.yxy;
            else
            {
                vec3 base = mix(vec3(.18,.07,.03), vec3(.19,.16,.18), x.z);
                float rl = dot(reflect(l, n), dir);
                col = .1*base
                    +.2*base*dot(l, n)
                    +.4*base*rl*rl;
            }
        }

        float q;
        lfnoise(128.*x.xy, q);
        col = mix(col, mix(vec3(.63,.24,.13), c.yxy, .15+.15*q), n.y+n.z);
        col *= 1.+n.y;
        col = mix(col, vec3(.42,.27,.22), tanh(.05*(d+5.*abs(x.z))));
        col = .5*col*col;
        // The mist: full weight on the floor z = -1.
        col = mix(col, .5*vec3(.89,.66,.47), x.z*x.z);
    }
    else
    {
        x = o+hit.x*dir;
        evening_sky(vec2(4.*atan(x.y, x.x), 20.*x.z/length(x)), col);
    }

    // The sun in screen space, over both branches: a glow whose width swings about twelve
    // times per turn around the sun (soft rays), and a white core.
    vec2 z = uv-.15*c.yx;
    float ds = length(z)-.01;
    col = mix(col, 5.*vec3(.95,.41,.11), sm(ds/(100.+20.*sm(.001*sin(3.82*pi*atan(z.y, z.x))))));
    col = mix(col, 3.*c.xxx, sm(length(z)/20.));

    col = mix(col, vec3(.71,.95,.38), .1);
    fragColor = vec4(clamp(col, 0., 1.), 1.);
}

void main()
{
    // Motion blur: the mean of three samples 0.05 s apart, from one call site.
    vec4 col = c.yyyy,
        one;
    for(float k = -1.; k <= 1.; k += 1.)
    {
        mainImage(one, gl_FragCoord.xy, iTime+.05*k);
        col += one;
    }
    fragColor = col/3.;
}
