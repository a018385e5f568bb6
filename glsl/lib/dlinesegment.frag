// dlinesegment: exact unsigned distance to the segment from p1 to p2 (distinct points); all in one length unit.
#version 130
void dlinesegment(in vec2 x, in vec2 p1, in vec2 p2, out float d)
{
    vec2 da = p2 - p1;
    float t = clamp(dot(x - p1, da)/dot(da, da), 0., 1.);
    d = length(x - mix(p1, p2, t));
}
