// dcirclesegment: exact unsigned distance to the arc of radius R about the origin from angle p0 to p1; x and R in one length unit, angles in radians, either order.
#version 130
const float pi = acos(-1.);
void dcirclesegment(in vec2 x, in float R, in float p0, in float p1, out float d)
{
    float p = atan(x.y, x.x);
    float hi = max(p0, p1),
        lo = min(p0, p1);
    // atan gives (-pi, pi]; an arc given outside that range is met one turn up or down.
    if((lo < p && p < hi) || (lo < p + 2.*pi && p + 2.*pi < hi) || (lo < p - 2.*pi && p - 2.*pi < hi))
        d = abs(length(x) - R);
    else
        d = min(
            length(x - R*vec2(cos(p0), sin(p0))),
            length(x - R*vec2(cos(p1), sin(p1)))
        );
}
