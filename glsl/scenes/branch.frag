// branch: scene linked alone, a steep view down onto one gnarled branch with mottled grey and brown bark drifting left over a blurred green backdrop.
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

// The blurred, mottled green behind the branch; a function of the screen position alone, so
// that it stands still while the branch drifts.
void background(in vec2 uv, out vec3 col)
{
    float n;
    lfnoise(1.4*vec2(2.,1.)*uv, n);
    col = mix(vec3(.33,.49,.32), vec3(.18,.20,.13), .5+.5*n);
    lfnoise(1.1*vec2(3.,2.)*uv-1337., n);
    col = mix(col, vec3(.24,.38,.30), .5+.5*n);
    lfnoise(1.1*vec2(6.,1.)*uv, n);
    col = mix(col, vec3(.11,.09,.06), clamp(.2-.2*n, 0., 1.));
    mfnoise(uv, 4., 400., .25, n);
    col = mix(col, 2.*col*col, .5+.5*n);
}

// The wandering axis of the branch at the length coordinate px: up to 0.2 in y, 0.1 in z
// once scaled.
void branchaxis(in float px, out vec2 w)
{
    lfnoise(px*c.xx, w.x);
    lfnoise(1.3*px*c.xx+1337., w.y);
}

// A tube along x with a wobbling axis and a noisy bark radius, drifting along -x.
void scene(in vec3 x, out vec2 sdf)
{
    vec3 p = x+.1*iTime*c.xyy;
    vec2 w;
    branchaxis(p.x, w);
    float q;
    mfnoise(vec2(1.,4.)*vec2(atan(p.y, p.z), p.x), 5., 500., .55, q);
    float R = .25+.02*q*q;
    sdf = vec2(length(p.yz-vec2(.2,.1)*w)-R, 0.);
}

// Unit surface normal of the scene by forward differences of step dx.
//splice normal from lib/normal.frag

// Bark: dark grey to white by the strength of the noise, then brown where it is high; uv is
// (angle around the axis, length along it), scrolled with the drift.
void branch_texture(in vec2 uv, out vec3 col)
{
    uv.y += .1*iTime;
    float q;
    mfnoise(vec2(1.,3.)*uv, 5., 500., .85, q);
    col = mix(vec3(.16,.15,.17), c.xxx, abs(q));
    col = mix(col, vec3(.21,.14,.11), clamp((.5+.5*q)*(.5+.5*q), 0., 1.));
}

void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    vec2 uv = (fragCoord-.5*iResolution)/iResolution.y;
    vec3 o = vec3(0.,-.3,.75),
        target = c.yyy,
        r = c.xyy,
        u = cross(normalize(target-o), -r),
        dir = normalize(uv.x*r+uv.y*u-o),
        x, col;

    background(uv, col);

    // Full steps from the eye; a ray that sinks below z = -0.1 has passed the branch.
    vec2 s;
    float d = 0.;
    bool hit = false;
    for(int i = 0; i < 450; ++i)
    {
        x = o+d*dir;
        scene(x, s);
        if(s.x < 1.e-4)
        {
            hit = true;
            break;
        }
        if(x.z < -.1) break;
        d += s.x;
    }

    if(hit)
    {
        vec3 n,
            l = c.yyx;
        normal(x, n, 5.e-4);

        // Bark coordinates: the angle around the wandering axis and the unshifted length.
        vec2 w;
        branchaxis(x.x+.1*iTime, w);
        vec2 v = x.yz-vec2(.2,.1)*w;
        branch_texture(vec2(atan(v.y, v.x), x.x), col);

        float sp = abs(dot(reflect(l, n), dir));
        col = .1*col+.2*col*dot(l, n)+1.4*col*sp*sp;
    }

    fragColor = vec4(clamp(col, 0., 1.), 1.);
}

void main()
{
    mainImage(fragColor, gl_FragCoord.xy);
}
