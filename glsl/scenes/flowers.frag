// flowers: scene linked alone, a flat meadow of white many-petalled flowers in eighteen rows, small at the back and large in front, gliding left over a purple and blue backdrop with contour lines and a warm glow.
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
// e times the amplitude of the one before, the sum divided by the sum of the amplitudes.
void mfnoise(in vec2 x, in float d, in float b, in float e, out float n)
{
    n = 0.;
    float a = 1.,
        buf;
    for(float f = d; f < b; f *= 2.)
    {
        lfnoise(f*x, buf);
        n += a*buf;
        a *= e;
    }
    // a is e^K now, for K octaves.
    n *= (1.-e)/(1.-a);
}

// Pseudo-random offset in [0, 1)^2 of the control point of the integer cell a.
void hash22(in vec2 a, out vec2 b)
{
    vec3 p3 = fract(a.xyx*vec3(.1031, .1030, .0973));
    p3 += dot(p3, p3.yzx+33.33);
    b = fract(vec2((p3.x+p3.y)*p3.z, (p3.x+p3.z)*p3.y));
}

//splice dist from lib/dvoronoi.frag

// The control point nearest to x among the nine cells around x's cell.
//splice nearest_controlpoint from lib/dvoronoi.frag

// Distance from x to the border of its Voronoi cell, the cell's control point p and half the
// distance from p to its nearest neighbouring control point.
//splice dvoronoi from lib/dvoronoi.frag

// The backdrop at x (screen coordinates, 1.5 screen heights per unit): a fan-shaped stretch
// of layered noise in purple and blue, with contour lines, dark patches and a warm glow.
void background(in vec2 x, out vec3 col)
{
    // The divisor passes zero at x.y = -0.5; that one pixel row (some render heights have it)
    // takes the stretch of the row a pixel above it, so that no infinity reaches the noise.
    float divisor = .5+x.y;
    if(divisor == 0.) divisor = 1.5/iResolution.y;
    x.x = x.x/divisor;

    col = mix(vec3(.71,.28,.20), vec3(.04,.55,.87), clamp(x.y, 0., 1.));

    float n;
    mfnoise(x*vec2(1.,3.), 4., 400., .45, n);
    col = mix(col, vec3(.65,.22,.95), .3+.5*n);
    // Contour lines where this noise crosses zero.
    col = mix(col, vec3(.76,.41,.97), sm((abs(n)-.01)/512.));

    mfnoise(x*vec2(1.,3.), 1., 400., .55, n);
    col = mix(col, vec3(.72,.20,.22), sm((abs(n+.3)-.01)/256.));

    mfnoise(x*vec2(1.,3.), 8., 500., .45, n);
    col = mix(col, .4*col, .5+.5*n);

    // Warm glow about the middle, in the stretched coordinates.
    col = mix(col, 2.*vec3(.87,.54,.31), clamp(1.-length(x*vec2(.35,2.)), 0., 1.));

    col = sqrt(col);
}

// A rose of N petals and radius R about the origin, its value shrunk toward the middle by
// |x|^2/R^2; a bound, not an exact distance.
void dleaf(in vec2 x, in float N, in float R, out float d)
{
    float phi = atan(x.y, x.x);
    d = (length(x)-R*cos(N*phi))*dot(x,x)/(R*R);
}

// White petal colour with grey streaks running out along the petals.
void leafcolor(in vec2 x, in float d, out vec3 col)
{
    float phi = atan(x.y, x.x),
        n;
    mfnoise(phi*c.xx, 16., 400., .65, n);
    col = mix(vec3(.97,.97,.97), vec3(.79,.80,.78), .8*n+.5+.5*sin(10.*(phi+12.*d)));
}

// Paints one flower with its centre at the origin of uv (petal radius 0.3): the stem below
// the centre, five layers of petals with their shadows, the yellow centre with its florets.
void addflower(in vec2 uv, inout vec3 col)
{
    // Stem, dark on its left edge and light toward the right, only below the centre.
    float n, d;
    lfnoise(1.5*uv.y*c.xx, n);
    d = uv.y < 0. ? abs(uv.x-.1*n-.075)-.02 : 1.;
    vec3 light = mix(vec3(.37,.60,.47), vec3(.95,.92,.39), uv.x+.5),
        stem = mix(vec3(.12,.21,.11), light, clamp((uv.x+.01-.1*n-.075)/.02, 0., 1.));
    col = mix(col, stem, sm(d));

    // Petals: five layers with the same five angles for every flower.
    vec3 c1;
    for(float k = 0.; k < 5.; k += 1.)
    {
        float phi;
        rand((pi/16.*k)*c.xx, phi);
        phi *= pi;
        vec2 p = mat2(cos(phi), sin(phi), -sin(phi), cos(phi))*uv;
        dleaf(p, 6., .3, d);
        leafcolor(p, d, c1);
        col = mix(col, .8*col, sm((d-.001)/12.));
        col = mix(col, c1, sm(d));
    }

    // Centre: a yellow disc with a wavy rim.
    float phi = atan(uv.y, uv.x),
        e;
    lfnoise(5.*phi*c.xx, n);
    e = length(uv)-.075-.01*abs(n);
    col = mix(col, vec3(.91,.84,.12), sm(e));

    // Florets: one per Voronoi cell of 1/128, bright at its point, brown between, darker
    // toward the rim.
    float vd, vc;
    vec2 P;
    dvoronoi(128.*uv, vd, P, vc);
    P /= 128.;
    c1 = 1.4*vec3(.81,.74,.07);
    c1 = mix(c1, 1.5*vec3(.55,.36,0.), clamp(length(uv-P)/.01, 0., 1.));
    c1 = mix(c1, .8*c1*c1, clamp(length(uv)/.075, 0., 1.));
    col = mix(col, .5*col, sm(e/25.));
    // Outside the disc the distance is pushed to 1, which covers nothing.
    col = mix(col, c1, sm(mix(length(uv-P)-.01, 1., sm(-e))));
}

void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    vec2 uv = 1.5*(fragCoord-.5*iResolution)/iResolution.y;
    vec3 col;
    background(uv, col);

    // All rows glide left at the same screen speed: the shift comes before the rows' scaling.
    uv.x += .3*iTime;

    // Eighteen rows, the smallest first so that larger flowers paint over smaller ones.
    for(float i = 20.; i >= 3.; i -= 1.)
    {
        float a, b;
        rand(i*c.xx, a);
        // One flower per cell of width 4/i in row units, drawn only inside its own cell.
        float X = .3*i*(uv.x-a),
            x = mod(X, 4./i)-2./i;
        // x - X, the same for the whole cell; taken from the cell index so that rounding
        // cannot change the hash from pixel to pixel.
        rand((-4./i*floor(X/(4./i))-2./i)*c.xx, b);
        vec2 s;
        lfnoise(iTime*c.xx-i, s.x);
        lfnoise(iTime*c.xx-1337.-i, s.y);
        addflower(vec2(x, .3*i*(uv.y+.3*b))-.01*s, col);
    }

    col = col*col*col;
    fragColor = vec4(col, 1.);
}

void main()
{
    mainImage(fragColor, gl_FragCoord.xy);
}
