// addprogressbar: paints a progress bar (top and bottom outline, white fill from the left) into col; uv and the half-extents dimensions in screen heights, progress from 0 to 1.
#version 130
uniform vec2 iResolution;
#define sm(d) smoothstep(1.5/iResolution.y, -1.5/iResolution.y, d)
const vec3 c = vec3(1.,0.,-1.);
void dbox(in vec2 x, in vec2 b, out float d);
void addprogressbar(in vec2 uv, inout vec3 col, in vec2 dimensions, in float progress)
{
    // Outline: a thin band just outside the box, its sides left out.
    float d;
    dbox(uv, dimensions, d);
    d = abs(d-.001)-.001;
    if(abs(uv.y) <= dimensions.y-dimensions.y/20.) d = 1.;
    col = mix(col, c.xxx, sm(d));

    // Fill: from -w to (2*progress-1)*w, at 0.8 of the bar's half-height.
    float w = dimensions.x-dimensions.y/20.;
    dbox(uv+mix(w, 0., progress)*c.xy, vec2(mix(0., w, progress), .8*dimensions.y), d);
    col = mix(col, c.xxx, sm(d));
}
