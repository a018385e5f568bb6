// dfloat: signed distance to num written in scientific notation (six significant digits, "e", an optional minus, two exponent digits), 2*size per character from x = -0.7*size; x, size and the distance in one length unit.
#version 130
const vec3 c = vec3(1.,0.,-1.);
void dglyph(in vec2 x, in float ordinal, in float size, out float dst);
void dfloat(in vec2 x, in float num, in float size, out float dst)
{
    // The characters are collected first and drawn by a single dglyph call: drivers
    // inline every call site, and a few sites in a row compile many times slower.
    // A character at place k is centred at (2k - shift)*size.
    float codes[12],
        places[12],
        shifts[12],
        index = 0.;
    int count = 0;

    // A leading minus sign sits at the origin, before the first place.
    if(num < 0.)
    {
        codes[count] = 45.;
        places[count] = 0.;
        shifts[count++] = 0.;
        index = 1.;
        num = -num;
    }

    // The power of ten of the leading digit; -15 for anything smaller, 0 included.
    float e;
    for(e = -15.; e < 15.; e += 1.)
        if(floor(num*pow(10., e)) != 0.)
            break;
    float exponent = -e;

    // Significand, digit by digit, with the decimal point after the first digit.
    for(float i = exponent; i >= max(exponent - 5., -33.); i -= 1.)
    {
        float po = pow(10., i),
            v = floor(num/po);
        num -= v*po;
        codes[count] = 48. + v;
        places[count] = index;
        shifts[count++] = .7;
        index += 1.;
        if(i == exponent)
        {
            codes[count] = 46.;
            places[count] = index;
            shifts[count++] = 0.;
            index += 1.;
        }
    }

    // The exponent: "e", a minus if it is negative, two digits.
    codes[count] = 101.;
    places[count] = index;
    shifts[count++] = .7;
    index += 1.;
    if(exponent < 0.)
    {
        codes[count] = 45.;
        places[count] = index;
        shifts[count++] = .7;
        index += 1.;
        exponent = -exponent;
    }
    float tens = floor(exponent/10.);
    codes[count] = 48. + tens;
    places[count] = index;
    shifts[count++] = .7;
    index += 1.;
    codes[count] = 48. + exponent - 10.*tens;
    places[count] = index;
    shifts[count++] = .7;

    float d = 1.,
        da;
    for(int j = 0; j < count; ++j)
    {
        dglyph(x + shifts[j]*size*c.xy - 2.*places[j]*size*c.xy, codes[j], .7*size, da);
        d = min(d, da);
    }
    dst = d;
}
