// dbox3: exact signed distance to the axis-aligned box of half-extents b centred at the origin; x and b in one length unit.
#version 130
void dbox3(in vec3 x, in vec3 b, out float d)
{
    vec3 da = abs(x) - b;
    d = length(max(da, 0.)) + min(max(da.x, max(da.y, da.z)), 0.);
}
