// dint: signed distance to the integer num right-aligned in ndigits + 1 places (leading zeros blank, a minus before them), 2*size per character from x = -0.7*size; x, size and the distance in one length unit.
#version 130
const vec3 c = vec3(1.,0.,-1.);
void dglyph(in vec2 x, in float ordinal, in float size, out float dst);
void dint(in vec2 x, in float num, in float size, in float ndigits, out float dst)
{
    float d = 1.,
        index = 0.,
        da;

    if(num == 0.)
    {
        dglyph(x + .7*size*c.xy - 2.*ndigits*size*c.xy, 48., .7*size, da);
        dst = min(d, da);
        return;
    }

    // A minus sign sits at the origin and moves the digits one place on.
    if(num < 0.)
    {
        dglyph(x, 45., .7*size, da);
        d = min(d, da);
        index = 1.;
        num = -num;
    }

    bool started = false;
    for(float i = ndigits; i >= 0.; i -= 1.)
    {
        float po = pow(10., i),
            v = floor(num/po);
        if(v == 0. && !started)
        {
            index += 1.;
            continue;
        }
        started = true;
        num -= v*po;
        dglyph(x + .7*size*c.xy - 2.*index*size*c.xy, 48. + v, .7*size, da);
        d = min(d, da);
        index += 1.;
    }

    dst = d;
}
