// dstring: signed distance to string number ordinal of the packed font's string table, 2*size per character, the first centred at x = -2*size; 1 for a number without a string. x, size and the distance in one length unit.
#version 130
const vec3 c = vec3(1.,0.,-1.);
void rfloat(in float off, out float val);
void dbox(in vec2 x, in vec2 b, out float d);
void dglyph(in vec2 x, in float ordinal, in float size, out float dst);
void dstring(in vec2 x, in float ordinal, in float size, out float dst)
{
    // The string table: its size, then pairs of character offset and length.
    float stroff0,
        nstrings;
    rfloat(0., stroff0);
    stroff0 = floor(stroff0);
    rfloat(stroff0, nstrings);
    nstrings = floor(nstrings);
    if(ordinal >= nstrings)
    {
        dst = 1.;
        return;
    }

    float stroff,
        len;
    rfloat(stroff0 + 1. + 2.*ordinal, stroff);
    stroff = floor(stroff);
    rfloat(stroff0 + 2. + 2.*ordinal, len);
    len = floor(len);

    // Position within the character cell, and the cell's number.
    vec2 dx = mod(x - size, 2.*size) - size,
        ind = ceil((x - dx + size)/(2.*size));

    // Outside the string's box the box is a safe distance and needs no further reads.
    float bound;
    dbox(x - size*(len - 3.)*c.xy, vec2(size*len, size), bound);
    if(bound > 0.)
    {
        dst = bound + .5*size;
        return;
    }

    float ord;
    rfloat(stroff + ind.x, ord);
    dglyph(dx, floor(ord), .7*size, dst);
}
