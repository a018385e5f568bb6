// stroke: signed distance to the band of half-width s about the zero set of d0, exact where d0 is; d0 and s in one length unit.
void stroke(in float d0, in float s, out float d)
{
    d = abs(d0)-s;
}
