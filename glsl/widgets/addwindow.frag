// addwindow: paints a window (shadow, tinted background, top and bottom border, close box with a cross) into col; uv and the half-extents dimensions in screen heights.
#version 130
uniform vec2 iResolution;
#define sm(d) smoothstep(1.5/iResolution.y, -1.5/iResolution.y, d)
const vec3 c = vec3(1.,0.,-1.);
void dbox(in vec2 x, in vec2 b, out float d);
void dlinesegment(in vec2 x, in vec2 p1, in vec2 p2, out float d);
void stroke(in float d0, in float s, out float d);
void addwindow(in vec2 uv, inout vec3 col, in vec2 dimensions)
{
    float d;
    dbox(uv, dimensions, d);
    vec3 gcol = length(col)/sqrt(3.)*c.xxx,
        base = .2*vec3(.46,.07,.1);

    // From a faint tint of the scene at the top edge to a mostly opaque dark red at the bottom.
    vec3 background = mix(mix(col, base, .2), mix(gcol, base, .8), clamp(.5-.5*uv.y/dimensions.y, 0., 1.));

    col = mix(col, .1*gcol, sm(d/8.));
    col = mix(col, background, sm(d));

    // Border: white lines along the top and bottom edges only.
    d = abs(d-.002)-.002;
    if(abs(uv.y) <= dimensions.y-.01) d = 1.;
    col = mix(col, c.xxx, sm(d));

    // Close box, 0.04 in from the top-right corner.
    dbox(uv-(dimensions-.04*c.xx), .015*c.xx, d);
    col = mix(col, c.xxx, sm(d+.005));
    stroke(d, .001, d);
    col = mix(col, c.xxx, sm(d));

    // Cross: the two diagonals of the close box.
    float da, db;
    dlinesegment(uv, dimensions-.05*c.xx, dimensions-.03*c.xx, da);
    dlinesegment(uv, dimensions-vec2(.05,.03), dimensions-vec2(.03,.05), db);
    d = min(da, db);
    stroke(d, .002, d);
    col = mix(col, c.yyy, sm(d));
}
