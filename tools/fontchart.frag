// Font chart: the 44 glyphs of the packed font in index order, each over its guide square with its character code, then the ten strings of the string table. tools/pictures.sh draws it at 1240 x 860 into docs/font-chart.png.
#version 130

uniform vec2 iResolution; // pixels

out vec4 fragColor;

const vec3 c = vec3(1.,0.,-1.);

void rfloat(in float off, out float val);
void dbox(in vec2 x, in vec2 b, out float d);
void dglyph(in vec2 x, in float ordinal, in float size, out float dst);
void dstring(in vec2 x, in float ordinal, in float size, out float dst);
void dint(in vec2 x, in float num, in float size, in float ndigits, out float dst);

// Layout in pixels, from the top left corner of the picture.
const float margin = 26.;
const vec2 cell = vec2(108., 118.);   // one glyph with its code
const float columns = 11.;
const float glyphSize = 34.;          // the guide square is 1.5 glyph sizes wide
const float labelSize = 8.;
const float stringsTop = 520.;
const float stringLine = 33.;
const float stringSize = 11.;         // 2 string sizes per character

// Coverage of a shape at distance d in picture heights, with a one and a half pixel edge.
float sm(in float d)
{
    return smoothstep(.75/iResolution.y, -.75/iResolution.y, d);
}

// From pixels to the text functions' units, picture heights with y upwards: their
// strokes start from a distance of 1, so sizes must stay well below that.
vec2 units(in vec2 pixels)
{
    return pixels*c.xz/iResolution.y;
}

void main()
{
    // y downwards from the top edge, so rows count down the page.
    vec2 p = vec2(gl_FragCoord.x, iResolution.y - gl_FragCoord.y);
    vec3 col = vec3(.97, .96, .93);
    vec3 ink = vec3(.08, .09, .12);
    vec3 guide = vec3(.80, .84, .90);
    vec3 label = vec3(.55, .35, .20);

    float nglyphs;
    rfloat(1., nglyphs);

    // The glyph table.
    vec2 slot = floor((p - margin)/cell);
    if(slot.x >= 0. && slot.x < columns && slot.y >= 0.)
    {
        float i = slot.y*columns + slot.x;
        if(i < nglyphs)
        {
            vec2 centre = margin + (slot + vec2(.5, .42))*cell;
            vec2 x = units(p - centre);

            // The square of the glyph coordinates and its midlines.
            float square, d;
            dbox(x, .75*glyphSize/iResolution.y*c.xx, square);
            col = mix(col, guide, sm(abs(square) - .5/iResolution.y));
            col = mix(col, guide, .6*sm(min(abs(x.x), abs(x.y)) - .5/iResolution.y)*sm(square));

            float ord;
            rfloat(2. + 2.*i, ord);
            dglyph(x, floor(ord), glyphSize/iResolution.y, d);
            col = mix(col, ink, sm(d));

            // The character code under the square.
            dint(units(p - centre - vec2(-18., .5*cell.y - 12.)), floor(ord), labelSize/iResolution.y, 2., d);
            col = mix(col, label, sm(d));
        }
    }

    // The strings, each with its number in front.
    float row = floor((p.y - stringsTop)/stringLine);
    if(row >= 0. && row < 10.)
    {
        float y = stringsTop + (row + .5)*stringLine;
        float d;
        dint(units(p - vec2(margin + 6., y)), row, 1.4*labelSize/iResolution.y, 1., d);
        col = mix(col, label, sm(d));
        dstring(units(p - vec2(margin + 60. + 3.*stringSize, y)), row, stringSize/iResolution.y, d);
        col = mix(col, ink, sm(d));
    }

    fragColor = vec4(col, 1.);
}
