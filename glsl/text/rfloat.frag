// rfloat: value number off (an integral float, counted in 16-bit values) of the packed font texture, decoded as an IEEE 754 half float; exponent 31 reads as an ordinary number.
#version 130
void rshort(in float off, out float val);
void rfloat(in float off, out float val)
{
    float d;
    rshort(off, d);
    float sgn = floor(d/32768.),
        exponent = floor(d/1024. - 32.*sgn),
        significand = d - 32768.*sgn - 1024.*exponent;
    if(exponent == 0.)
        val = (1. - 2.*sgn)*significand*5.960464477539063e-08;
    else
        val = (1. - 2.*sgn)*(1. + significand*9.765625e-4)*exp2(exponent - 15.);
}
