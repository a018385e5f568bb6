// dglyph: signed distance to the glyph of character code ordinal of the packed font, drawn at glyph size size and centred at the origin; 1 for a code without a glyph. x, size and the distance in one length unit.
#version 130
const vec3 c = vec3(1.,0.,-1.);
void rfloat(in float off, out float val);
void dbox(in vec2 x, in vec2 b, out float d);
void dcircle(in vec2 x, out float d);
void dcirclesegment(in vec2 x, in float R, in float p0, in float p1, out float d);
void dlinesegment(in vec2 x, in vec2 p1, in vec2 p2, out float d);
void stroke(in float d0, in float s, out float d);
void smoothmin(in float a, in float b, in float k, out float dst);
void dglyph(in vec2 x, in float ordinal, in float size, out float dst)
{
    // Far from the glyph the bounding square is a safe distance and needs no texture reads.
    float dis;
    dbox(x, 2.*size*c.xx, dis);
    if(dis > 0.)
    {
        dst = dis + .5*size;
        return;
    }

    // The glyph index: pairs of character code and record offset.
    float nglyphs,
        offset = 0.;
    rfloat(1., nglyphs);
    for(float i = 0.; i < nglyphs; i += 1.)
    {
        float ord;
        rfloat(2. + 2.*i, ord);
        if(floor(ord) == ordinal)
        {
            rfloat(3. + 2.*i, offset);
            offset = floor(offset);
            break;
        }
    }
    if(offset == 0.)
    {
        dst = 1.;
        return;
    }

    // Straight strokes, joined hard.
    float d = 1.,
        nlines,
        x1, y1, x2, y2,
        dl;
    rfloat(offset, nlines);
    nlines = floor(nlines);
    offset += 1.;
    for(float i = 0.; i < nlines; i += 1.)
    {
        rfloat(offset, x1);
        rfloat(offset + 1., y1);
        rfloat(offset + 2., x2);
        rfloat(offset + 3., y2);
        offset += 4.;
        dlinesegment(x, size*vec2(x1, y1), size*vec2(x2, y2), dl);
        d = min(d, dl);
    }
    stroke(d, .2*size, d);

    // Smooth strokes, blended onto the straight ones.
    float da = 1.,
        nsmooth;
    rfloat(offset, nsmooth);
    nsmooth = floor(nsmooth);
    offset += 1.;
    for(float i = 0.; i < nsmooth; i += 1.)
    {
        rfloat(offset, x1);
        rfloat(offset + 1., y1);
        rfloat(offset + 2., x2);
        rfloat(offset + 3., y2);
        offset += 4.;
        dlinesegment(x, size*vec2(x1, y1), size*vec2(x2, y2), dl);
        da = min(da, dl);
    }
    stroke(da, .2*size, da);

    smoothmin(d, da, .1*size, dst);
}
