// smoothmin: cubic smooth minimum of two distances with blend width k > 0, all in one length unit.
void smoothmin(in float a, in float b, in float k, out float dst)
{
    float h = max(k-abs(a-b), 0.)/k;
    dst = min(a, b)-h*h*h*k/6.;
}
