// dbox: exact signed distance to the rectangle of half-extents b centred at the origin; x and b in one length unit.
#version 130
const vec3 c = vec3(1.,0.,-1.);
void dbox(in vec2 x, in vec2 b, out float d)
{
    vec2 da = abs(x) - b;
    d = length(max(da, c.yy)) + min(max(da.x, da.y), 0.);
}
