// forestinside: scene linked alone, a slow walk at ground level along a tree-free lane through a forest of twisted trunks, with glowing hollows and warm fog with a star-shaped falloff.
#version 130

uniform float iTime;       // seconds since the start of the scene's interval
uniform vec2 iResolution;  // pixels
uniform float iFader0, iFader1, iFader2, iFader3, iFader4, iFader5, iFader6, iFader7; // not read

out vec4 fragColor;

const vec3 c = vec3(1.,0.,-1.);
const float pi = acos(-1.);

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

// Cubic smooth minimum of two distances with blend width k > 0.
//splice smoothmin from lib/smoothmin.frag

// The cell hash of the Voronoi layout: a pseudo-random offset in [0, 1)² per integer cell.
void hash22(in vec2 a, out vec2 b)
{
    vec3 p3 = fract(a.xyx*vec3(.1031,.1030,.0973));
    p3 += dot(p3, p3.yzx+33.33);
    b = fract(vec2((p3.x+p3.y)*p3.z, (p3.x+p3.z)*p3.y));
}

//splice dist from lib/dvoronoi.frag

// The control point nearest to x among the nine cells around it; the cell visited first
// keeps its point on a tie.
void nearest_controlpoint(in vec2 x, out vec2 p)
{
    float dmin = 1.e5,
        d;
    vec2 y = floor(x),
        k,
        h;
    for(float i = -1.; i <= 1.; i += 1.)
        for(float j = -1.; j <= 1.; j += 1.)
        {
            k = y+vec2(i,j);
            hash22(k, h);
            dist(x, k+h, d);
            if(d < dmin)
            {
                dmin = d;
                p = k+h;
            }
        }
}

// Distance from x to the border of its Voronoi cell, the cell's control point p and half the
// distance from p to its nearest neighbour; x in cell units.
//splice dvoronoi from lib/dvoronoi.frag

// Noisy ground (material 0) and, in every Voronoi cell whose feature point lies outside the
// lane |x| <= 0.3, one trunk: a thin core blended into the ground (material 0) wrapped in
// twelve ribs that twist and spread with height (material 2). The world moves toward the eye
// at 0.3 units per second.
void scene(in vec3 x, out vec2 sdf)
{
    vec3 p = x+vec3(0.,.3*iTime,0.);
    float lo, hi;
    mfnoise(p.xy, 3., 30., .25, lo);
    mfnoise(p.xy, 274., 27400., .75, hi);
    hi = .5+.5*hi;
    sdf = vec2(p.z+.1*lo+.07*hi*hi, 0.);

    float dv, cd;
    vec2 P;
    dvoronoi(p.xy, dv, P, cd);
    if(abs(P.x) > .3)
    {
        // Only this cell's trunk: the neighbours' trunks are not considered.
        vec2 y = p.xy-P;
        smoothmin(sdf.x, length(y)-.05, .2, sdf.x);

        float m, g, rib;
        lfnoise(p.z*c.xx, m);
        float R = mix(.05, .15, clamp(p.z*p.z/(1.+.2*p.y), 0., 1.)),
            phi = atan(y.y, y.x);
        mfnoise(vec2(phi, p.z), 24., 240., .3, g);

        // The centre angle of phi's sector among twelve, twisted with height.
        float w = pi/6.,
            psi = phi-(mod(phi, w)-.5*w)+.52*m;
        rib = length(y-1.5*R*vec2(cos(psi), sin(psi)))-.1*R+.01*g;

        add(sdf, vec2(rib, 2.), sdf);
        smoothmin(sdf.x, rib, .1, sdf.x);
        // The field is far from a true distance here: shorter steps.
        sdf.x /= 4.;
    }
}

// Unit normal of the scene by forward differences of step dx.
//splice normal from lib/normal.frag

// Dark speckles on the ground: bright fine noise pushes the colour below zero, which the final
// clamp shows as black.
void floor_texture(in vec2 uv, inout vec3 col)
{
    float q;
    mfnoise(uv+.3*iTime*c.yx, 74., 7400., .75, q);
    float a = .5+.5*q;
    col = mix(col, c.yyy, 4.*a*a);
}

void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    vec2 uv = .5*(fragCoord-.5*iResolution)/iResolution.y;
    vec3 o = c.yzy+.35*c.yyx,
        target = .3*c.yyx,
        r = c.xyy,
        u = cross(normalize(target-o), -r),
        dir = normalize(target+uv.x*r+uv.y*u-o),
        col = c.yyy,
        x;

    // The distance is a bound only (noise displacement), hence the clamped step.
    float d = 0.;
    vec2 s;
    int i;
    for(i = 0; i < 450; ++i)
    {
        x = o+d*dir;
        scene(x, s);
        if(s.x < .001) break;
        d += min(s.x, .04);
    }

    if(i < 450)
    {
        vec3 n;
        normal(x, n, .08);
        vec3 l = normalize(x+.5*n);

        // Black at and below z = 0, dark red from z = 0.1 on, tinted by the normal's direction.
        col = mix(vec3(.74,.20,.20), c.yyy, 1.-smoothstep(0., .1, x.z));
        col = mix(col, 4.*vec3(.93,.62,.14), clamp(n.z, 0., 1.));
        col = mix(col, vec3(.84,.24,.91), clamp(n.x, 0., 1.));
        col = mix(col, vec3(.58,.18,.41), clamp(n.y, 0., 1.));
        if(s.y == 0.) floor_texture(x.xy, col);
        float rl = dot(reflect(l, n), dir);
        col = .1*col
            +.2*col*dot(l, n)
            +.4*mix(col, vec3(.39,.68,.55), n.z)*rl*rl;
    }

    // Fog: warm in the middle of the screen, teal outside an eight-pointed star; full at d = 25.
    vec3 F = mix(2.5*vec3(.80,.55,.47), vec3(.19,.54,.57),
        clamp(length(uv)/(.5+.1*cos(8.*atan(uv.y, uv.x))), 0., 1.));
    col = mix(col, F, clamp(sqrt(d)/5., 0., 1.));

    col *= col;

    // Hollows below z = 0 glow, red-orange near the eye and pale yellow from y = 5 on.
    vec3 G = mix(vec3(.98,.95,.66), mix(c.xyy, vec3(.98,.95,.66), .2), 1.-clamp(x.y/5., 0., 1.));
    col = mix(col, G, clamp(-x.z/.1, 0., 1.));

    fragColor = vec4(clamp(col, 0., 1.), 1.);
}

void main()
{
    mainImage(fragColor, gl_FragCoord.xy);
}
