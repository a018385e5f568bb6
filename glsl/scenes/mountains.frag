// mountains: scene linked alone, a level flight up a valley between snowy mountains whose slopes facing the viewer blush red, under a hazy sky, with snow falling in three layers.
#version 130

uniform float iTime;       // seconds since the start of the scene's interval
uniform vec2 iResolution;  // pixels
uniform float iFader0, iFader1, iFader2, iFader3, iFader4, iFader5, iFader6, iFader7; // not read

out vec4 fragColor;

const vec3 c = vec3(1.,0.,-1.);
const float pi = acos(-1.);

// Coverage of a 2-D shape of signed distance d: 1 inside, 0 outside, over three pixels.
float sm(in float d)
{
    return smoothstep(1.5/iResolution.y, -1.5/iResolution.y, d);
}

// Hash of a 2-D point to [0, 1).
//splice rand from lib/rand.frag

// Smooth value noise in [-1, 1], one random value per integer lattice point.
//splice lfnoise from lib/lfnoise.frag

// Ridged noise in [0, 1]: lfnoise folded so that it peaks where its magnitude is 0.5.
void lcfnoise(in vec2 t, out float n)
{
    lfnoise(t, n);
    n = 1.-2.*abs(.5-abs(n));
}

// Fractal sum of ridged noise over the frequencies d, 2d, 4d, ... below b, each octave
// weighted e times the one before and shifted by its own weight, normalised by the sum of the
// weights: a result in [0, 1].
void mfnoise(in vec2 x, in float d, in float b, in float e, out float n)
{
    float a = 1., nf;
    n = 0.;
    for(float f = d; f < b; f *= 2.)
    {
        lcfnoise(f*x+.1*a, nf);
        n += a*nf;
        a *= e;
    }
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

// The control point k + hash22(k) nearest to x among the nine cells around x's cell.
//splice nearest_controlpoint from lib/dvoronoi.frag

// Distance from x to the border of its Voronoi cell, the cell's control point p, and half the
// distance from p to its nearest neighbouring control point.
//splice dvoronoi from lib/dvoronoi.frag

// Ridged mountains that flatten along a winding valley, with fine relief, on ground that
// rises toward the sides; the world moves toward the viewer.
void scene(in vec3 x, out vec2 sdf)
{
    vec3 p = x+.3*iTime*c.yxy;
    float h, w, f;
    mfnoise(p.xy, 1., 200., .4, h);
    h = .5+.5*h;
    h = 2.*smoothstep(1., 0., h);
    lfnoise(p.y*c.xx, w);
    h *= smoothstep(-.2, .2, abs(p.x-.3*w));
    mfnoise(p.xy, 22., 2200., .75, f);
    sdf = vec2(p.z-.4*h+.003*f-.12*p.x*p.x+.1, 0.);
}

// Unit surface normal of the scene by forward differences of step dx.
//splice normal from lib/normal.frag

// Snow turning red in noisy patches on slopes that face the viewer (normals along -y).
void floor_texture(in vec2 uv, in vec3 n, inout vec3 col)
{
    float q;
    mfnoise(uv+.3*iTime*c.yx, 22., 2200., .7, q);
    col = mix(c.xxx, c.xyy, (.5+.5*q)*(-n.y));
}

void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    vec2 uv = .5*(fragCoord-.5*iResolution)/iResolution.y;
    vec3 o = vec3(0.,-1.,.3),
        target = vec3(0.,0.,.3),
        r = c.xyy,
        u = c.yyx,
        dir = normalize(target+uv.x*r+uv.y*u-o),
        x, col;
    float d;

    // Above the parabola the screen is sky: no marching there, even where a peak would rise.
    if(uv.y < .025+uv.x*uv.x)
    {
        // Fine steps near the ground, where the noise makes the distance a poor bound.
        vec2 s;
        bool hit = false;
        d = 0.;
        for(int i = 0; i < 850; ++i)
        {
            x = o+d*dir;
            scene(x, s);
            if(s.x < 1.e-4)
            {
                hit = true;
                break;
            }
            d += s.x < .04 ? min(s.x, .003) : min(s.x, .02);
            if(d > 10.) break;
        }

        if(hit)
        {
            vec3 n, l;
            normal(x, n, 5.e-4);
            l = normalize(.5*n);

            floor_texture(x.xy, n, col);
            // Snow on the heights.
            col = mix(col, c.xxx, clamp(x.z/.2, 0., 1.));
            float sp = pow(abs(dot(reflect(l, n), dir)), 6.);
            col = .1*col+.2*col*dot(l, n)+1.4*mix(col, vec3(.59,.58,.55), n.z)*sp;
            // Light from the right and front.
            col = mix(col, 1.3*c.xxx, clamp(dot(n, vec3(1.,-.3,.3)), 0., 1.));
        }
        else col = c.xyy;
    }
    else
    {
        col = c.xxx;
        d = 10.;
    }

    // Haze toward a warm centre; the sky is the haze alone.
    vec3 H = mix(2.3*vec3(.80,.55,.47), vec3(.39,.54,.57), clamp(length(uv)/.3, 0., 1.));
    col = mix(col, H, clamp(sqrt(d)/3., 0., 1.));
    col = clamp(col*col, 0., 1.);

    // Falling snow in three layers of finer cells: discs around the Voronoi control points,
    // shifted down the screen with time and wobbled by noise.
    vec2 w, P;
    lfnoise(2.*uv-iTime, w.x);
    lfnoise(2.*uv-iTime-1337., w.y);
    for(float ka = 0.; ka < 3.; ka += 1.)
    {
        float v = 16.+8.*ka,
            dv, D;
        dvoronoi(v*(uv+.5*iTime*c.yx-.1*w), dv, P, D);
        P /= v;
        D /= v;
        col = mix(col, c.xxx, sm((length(P-uv-.5*iTime*c.yx+.1*w)-(.1-.2*ka)*D)/5.));
    }

    fragColor = vec4(clamp(col, 0., 1.), 1.);
}

void main()
{
    mainImage(fragColor, gl_FragCoord.xy);
}
