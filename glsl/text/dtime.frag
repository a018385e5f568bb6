// dtime: signed distance to num seconds written as mm:ss (whole seconds), 2*size per character from x = -0.7*size; x, size and the distance in one length unit.
#version 130
const vec3 c = vec3(1.,0.,-1.);
void dglyph(in vec2 x, in float ordinal, in float size, out float dst);
void dtime(in vec2 x, in float num, in float size, out float dst)
{
    num = floor(num);

    // Tens of minutes, minutes, the colon, tens of seconds, seconds: places 0 to 4.
    float codes[5],
        v;
    v = floor(num/600.);
    num -= 600.*v;
    codes[0] = 48. + v;
    v = floor(num/60.);
    num -= 60.*v;
    codes[1] = 48. + v;
    codes[2] = 58.;
    v = floor(num/10.);
    num -= 10.*v;
    codes[3] = 48. + v;
    codes[4] = 48. + floor(num);

    // A single dglyph call: drivers inline every call site, and five in a row compile
    // many times slower than one in a loop.
    float d = 1.,
        da;
    for(int k = 0; k < 5; ++k)
    {
        dglyph(x + .7*size*c.xy - 2.*float(k)*size*c.xy, codes[k], .7*size, da);
        d = min(d, da);
    }
    dst = d;
}
