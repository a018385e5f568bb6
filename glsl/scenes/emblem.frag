// emblem: scene of program 1, twelve seconds of camera flight out of three nested hollow emblems in a grey room, with a swing, a turn and a fade to white; distance helpers, rotations and the normal come from the linked library.
#version 130

uniform float iTime;       // seconds since the scene's start
uniform vec2 iResolution;  // pixels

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

// Distance with material (1 emblem body, 2 hole walls and room) at x, in scene units: three
// emblems of half-sizes 0.1, 1 and 10, each in its own frame turned further than the one
// before, hollowed to thin shells, inside a cube-shaped room of half-size 100.
void scene(in vec3 x, out vec2 sdf)
{
    mat3 R;
    vec2 sda;
    float d;

    rot3(vec3(-pi/2., 0., pi/2.), R);
    x = R*x;
    dboxemblem(x+.1*c.xyy, .5, sdf);

    rot3(vec3(pi/2., 0., pi/2.), R);
    x = R*x;
    dboxemblem(x, 5., sda);
    add(sdf, sda, sdf);

    rot3(vec3(pi/2., -pi/2., pi/2.), R);
    x = R*x;
    dboxemblem(x-2.*c.yxy, 50., sda);
    add(sdf, sda, sdf);

    // Shells 0.002 thick, through whose holes the inner emblems show.
    stroke(sdf.x, .001, sdf.x);

    // The room is the inside of a cube, in the frame after the three turns.
    dbox3(x, 100.*c.xxx, d);
    add(sdf, vec2(-d, 2.), sdf);
}

// The lit colour of a surface point of material m with normal n, light direction l, seen
// along dir; black for a material that the scene does not have.
void shade(in float m, in vec3 n, in vec3 l, in vec3 dir, out vec3 col)
{
    float diffuse = abs(dot(l, n)),
        spec = abs(dot(reflect(-l, n), dir));
    spec = spec*spec*spec;
    if(m == 1.)
    {
        vec3 base = vec3(.27,.36,.48);
        col = .3*base+.4*base*diffuse+.6*base*spec;
    }
    else if(m == 2.)
    {
        vec3 base = vec3(.7,.7,.7);
        col = .5*base+.4*base*diffuse+.8*base*spec;
    }
    else col = c.yyy;
}

void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    float t = iTime;

    // The beat pulse is linked and read, but the picture does not follow it.
    float pulse;
    scale(pulse);

    vec2 uv = fragCoord/iResolution.y-.5*vec2(iResolution.x/iResolution.y, 1.);

    // The eye pulls back along +z out of the three emblems, 2 s each, then swings around the
    // origin (6 to 7.5 s); the view turns once more from 10 to 11 s.
    vec3 E = mix(
        mix(
            mix(vec3(0.,0.,-.005), vec3(0.,0.,1.), clamp(t/2., 0., 1.)),
            vec3(0.,0.,10.),
            clamp((t-2.)/2., 0., 1.)
        ),
        vec3(0.,0.,100.),
        clamp((t-4.)/2., 0., 1.)
    );
    mat3 Ra, Rb;
    rot3(mix(c.yyy, vec3(-5.7884463, 2.4242211, .3463173), clamp((t-6.)/1.5, 0., 1.)), Ra);
    rot3(mix(c.yyy, vec3(-2.*pi+5.7884463+pi, -2.4242211, -.3463173), clamp(t-10., 0., 1.)), Rb);
    vec3 o = Ra*E,
        dir = Rb*Ra*normalize(vec3(uv, -1.));

    // Pass 0 is the view ray, pass 1 the one mirror reflection off a material-2 surface. One
    // loop for both keeps scene and normal at a single call site each.
    vec3 col = c.xxx,
        c1,
        x,
        n,
        l;
    vec2 s;
    float d = 0.,
        steps = 650.;
    for(float pass = 0.; pass < 2.; pass += 1.)
    {
        for(float i = 0.; i < steps; i += 1.)
        {
            x = o+d*dir;
            scene(x, s);
            if(s.x < 1.e-4) break;
            d += s.x;
        }

        // A ray that finds nothing sees white.
        c1 = c.xxx;
        if(s.x < 1.e-4)
        {
            normal(x, n, 5.e-4);
            l = normalize(x+.1*n);
            shade(s.y, n, l, dir, c1);
        }

        if(pass == 0.)
        {
            col = c1;
            if(s.x >= 1.e-4 || s.y != 2.) break;
            o = x;
            dir = reflect(dir, n);
            d = .1;
            steps = 150.;
        }
        else col = clamp(mix(col, clamp(c1, 0., 1.), .2), 0., 1.);
    }

    // To white during 11 to 12 s; in from dark blue-grey during the first second.
    col = mix(col, c.xxx, smoothstep(0., 1., t-11.));
    col = mix(vec3(.18,.24,.31), col, clamp(t, 0., 1.));

    fragColor = vec4(clamp(col, 0., 1.), 1.);
}

void main()
{
    mainImage(fragColor, gl_FragCoord.xy);
}
