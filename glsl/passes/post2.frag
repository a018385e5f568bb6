// post2: second post pass: the anti-aliasing filter, the text of the top strip (credits, makers' name, time), the opening title card, the fades and the black border.
#version 130
uniform vec2 iResolution;    // pixels
uniform float iTime;         // global demo time, seconds
uniform sampler2D iChannel0; // the picture of the first post pass
uniform float iFSAA;         // samples per pixel: 1, 4, 9, 16, 25 or 36
uniform float iFontWidth;    // read by the text symbols
uniform sampler2D iFont;     // read by the text symbols

out vec4 outColor;

const vec3 c = vec3(1.,0.,-1.);

void dbox(in vec2 x, in vec2 b, out float d);
void stroke(in float d0, in float s, out float d);
void dstring(in vec2 x, in float ordinal, in float size, out float dst);
void dtime(in vec2 x, in float num, in float size, out float dst);
void dint(in vec2 x, in float num, in float size, in float ndigits, out float dst);

// Coverage of a shape at distance d, a falling step three pixels wide.
float sm(float d)
{
    return smoothstep(1.5/iResolution.y, -1.5/iResolution.y, d);
}

void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    float a = iResolution.x/iResolution.y;
    vec2 uv = fragCoord/iResolution.y - .5*vec2(a, 1.);

    // Anti-aliasing: the equal-weight mean of an n x n grid of samples spanning -1.5 to 1.5
    // pixels. A count that is not one of the dialog's squares takes the nearest square side
    // from 1 to 6, and the sum is divided by the samples taken, so the picture keeps its
    // brightness (and a count of 0 does not divide by zero).
    float n = clamp(floor(sqrt(max(iFSAA, 1.)) + .5), 1., 6.),
        m = max(n - 1., 1.);
    vec3 col = c.yyy;
    for(float i = -.5*(n - 1.); i <= .5*(n - 1.); i += 1.)
        for(float j = -.5*(n - 1.); j <= .5*(n - 1.); j += 1.)
            col += texture(iChannel0, (fragCoord + vec2(i, j)*3./m)/iResolution).rgb;
    col /= n*n;

    // The strings first, by one dstring call in a loop, since drivers inline every call site:
    // in the top strip the credits (strings 4 to 8, one line each, string 4 at the top) and
    // the makers' name (string 2); during the first 20 seconds the opening card's title word
    // (string 9) above the makers' name.
    bool strip = uv.y > .38,
        card = iTime < 20.;
    float dcredits = 1.,
        dname = 1.,
        dcard = 1.,
        d,
        da;
    for(int k = 0; k < 8; ++k)
    {
        if(!(k < 6 ? strip : card)) continue;
        vec2 position = .45*vec2(-.55*a, 1. + (4. - 2.*float(k))*.008);
        float ordinal = 4. + float(k),
            size = .004;
        if(k == 5)
        {
            position = .45*vec2(-.85*a, 1.);
            ordinal = 2.;
            size = .02;
        }
        else if(k > 5)
        {
            position = vec2(-.55, .025 - .05*float(k - 6));
            ordinal = k == 6 ? 9. : 2.;
            size = .03;
        }
        dstring(uv - position, ordinal, size, da);
        if(k < 5) dcredits = min(dcredits, da);
        else if(k == 5) dname = da;
        else dcard = min(dcard, da);
    }

    // The top strip: white credits, the makers' name in half-white letters with a salmon
    // outline, the minutes and seconds, and under them the milliseconds in outlined digits.
    if(strip)
    {
        col = mix(col, c.xxx, sm(dcredits));
        col = mix(col, mix(col, c.xxx, .5), sm(dname));
        stroke(dname - .002, .002, dname);
        col = mix(col, vec3(1.,.4,.39), sm(dname));

        dtime(uv - .45*vec2(.975*a, 1.05), iTime, .01, d);
        col = mix(col, c.xxx, sm(d));
        dint(uv - .45*vec2(.975*a, 1.), floor(1000.*fract(iTime)), .01, 4., d);
        stroke(d - .001, .0005, d);
        col = mix(col, c.xxx, sm(d));
    }

    // The opening card: white letters on a black plate with a white rim, growing out of
    // nothing between 10 and 11 seconds and shrinking away between 14 and 15.
    if(card)
    {
        float w = smoothstep(10., 11., iTime)*(1. - smoothstep(14., 15., iTime));
        d = mix(1., dcard, w);
        col = mix(col, c.yyy, sm(d - .11));
        col = mix(col, c.xxx, sm(d));
        col = mix(col, c.xxx, sm(abs(d - .109) - .002));
    }

    // Fade in over the first 5 seconds, out between 184 and 186.
    col = mix(c.yyy, col, smoothstep(0., 5., iTime));
    col = mix(col, c.yyy, smoothstep(184., 186., iTime));

    // A thin black frame along the screen's edges.
    float dc;
    dbox(uv, .5*vec2(a, 1.), dc);
    stroke(dc, .005, dc);
    col = mix(col, c.yyy, sm(dc));

    fragColor = vec4(col, 1.);
}

void main()
{
    mainImage(outColor, gl_FragCoord.xy);
}
