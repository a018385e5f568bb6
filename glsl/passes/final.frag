// final: copies the finished picture to the window; on request draws the debug display (a window with the eight faders and the eight dials as bars and numbers) and frames the screen with a black border.
#version 130
uniform vec2 iResolution;    // pixels
uniform float iTime;         // set by the frame, not read here
uniform sampler2D iChannel0; // the picture of the second post pass
uniform int iShowDebugInfo;  // 1 draws the debug display, anything else does not
uniform float iFader0, iFader1, iFader2, iFader3, iFader4, iFader5, iFader6, iFader7; // 0 to 1
uniform float iDial0, iDial1, iDial2, iDial3, iDial4, iDial5, iDial6, iDial7;         // 0 to 1
uniform float iFontWidth;    // read by the text symbols
uniform sampler2D iFont;     // read by the text symbols

out vec4 outColor;

const vec3 c = vec3(1.,0.,-1.);

void dbox(in vec2 x, in vec2 b, out float d);
void stroke(in float d0, in float s, out float d);
void dfloat(in vec2 x, in float num, in float size, out float dst);
void addwindow(in vec2 uv, inout vec3 col, in vec2 dimensions);
void addprogressbar(in vec2 uv, inout vec3 col, in vec2 dimensions, in float progress);

// Coverage of a shape at distance d, a falling step three pixels wide.
float sm(float d)
{
    return smoothstep(1.5/iResolution.y, -1.5/iResolution.y, d);
}

void mainImage(out vec4 fragColor, in vec2 fragCoord)
{
    float a = iResolution.x/iResolution.y;
    vec2 uv = fragCoord/iResolution.y - .5*vec2(a, 1.);

    vec3 col = texture(iChannel0, fragCoord/iResolution).rgb;

    if(iShowDebugInfo == 1)
    {
        addwindow(uv, col, vec2(.72, .3));

        // Two columns of eight rows, 0.05 apart from y = 0.2 down: the faders on the left,
        // the dials 0.76 to the right of them, each a bar with its value written beside it.
        // One call site per function in one loop, since drivers inline every call site.
        float values[16] = float[16](
            iFader0, iFader1, iFader2, iFader3, iFader4, iFader5, iFader6, iFader7,
            iDial0, iDial1, iDial2, iDial3, iDial4, iDial5, iDial6, iDial7
        );
        float d = 1.,
            da;
        for(int k = 0; k < 16; ++k)
        {
            vec2 row = vec2(.76*float(k/8), .2 - .05*float(k - 8*(k/8)));
            addprogressbar(uv - (vec2(-.52, 0.) + row), col, vec2(.1, .015), values[k]);

            // Every glyph of a number, with its bounding square, lies in the box from -2.2*size
            // to 22.8*size along x and -1.5*size to 1.5*size along y, and dfloat's distance is
            // never below the box's. Where the box is beyond the coverage ramp the number cannot
            // show, so the box distance stands in for the costly glyph distances.
            vec2 x = uv - (vec2(-.38, 0.) + row);
            dbox(x - vec2(10.3*.009, 0.), vec2(12.5, 1.5)*.009, da);
            if(da <= 1.5/iResolution.y)
                dfloat(x, values[k], .009, da);
            d = min(d, da);
        }
        col = mix(col, c.xxx, sm(d));
    }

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
