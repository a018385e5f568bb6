// overlay: one line of text of the makers' mode over the finished frame, white strokes of the packed font's glyphs on a dark band; a character without a glyph leaves a blank cell. Drawn with blending, clipped to the line's box.
#version 130
uniform vec2 iOrigin;        // pixels: the left end of the line's middle
uniform float iSize;         // pixels: half a character cell
uniform int iText[64];       // character codes; the first 0 ends the line
uniform float iFontWidth;    // read by the text symbols
uniform sampler2D iFont;     // read by the text symbols

out vec4 outColor;

void dglyph(in vec2 x, in float ordinal, in float size, out float dst);

void main()
{
    // In units of half a cell, so that the glyphs' distance of 1 for "far" is far.
    vec2 x = (gl_FragCoord.xy - iOrigin)/iSize;
    int cell = int(floor(.5*x.x));
    float d = 1.;
    if(cell >= 0 && cell < 64 && iText[cell] != 0)
    {
        // The glyph is drawn as the font's strings draw it: at 0.7 of the half cell.
        dglyph(x - vec2(2.*float(cell) + 1., 0.), float(iText[cell]), .7, d);
    }
    float pixel = 1./iSize,
        ink = smoothstep(pixel, -pixel, d);
    outColor = vec4(vec3(ink), mix(.6, 1., ink));
}
