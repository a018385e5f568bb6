// dcircle: exact signed distance to the unit disc about the origin; callers scale x and d for other radii.
#version 130
void dcircle(in vec2 x, out float d)
{
    d = length(x) - 1.;
}
