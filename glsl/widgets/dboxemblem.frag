// dboxemblem: signed distance bound with material (1 body, 2 hole walls) of the emblem, a cube of edge 0.4*size pierced by thirteen bar-shaped holes; x and size in scene units.
#version 130
const vec3 c = vec3(1.,0.,-1.);
void dbox3(in vec3 x, in vec3 b, out float d);

// Takes the box of centre o and half-extents b out of the solid at point p; the walls of the hole get material 2.
#define cut(p, o, b) dbox3((p)-(o), (b), dc); sdf.x = max(-dc, sdf.x); sdf.y = mix(sdf.y, 2., step(dc, sdf.x))

void dboxemblem(in vec3 x, in float size, out vec2 sdf)
{
    x /= size;
    float dc;
    dbox3(x, .2*c.xxx, sdf.x);
    sdf.y = 1.;

    // Every cut is 0.3 long along its axis, beyond the cube's 0.2, so it runs right through.
    // Front and back: a ladder, two rails with three rungs between them.
    cut(vec3(abs(x.x), x.yz), vec3(.11, 0., 0.), vec3(.02, .15, .3));
    cut(x, vec3(0., .07, 0.), vec3(.06, .02, .3));
    cut(x, vec3(0., 0., 0.), vec3(.06, .02, .3));
    cut(x, vec3(0., -.07, 0.), vec3(.06, .02, .3));
    // Left and right: the ladder on its side, two long bars with two upright rungs.
    cut(vec3(x.x, abs(x.y), x.z), vec3(0., .11, 0.), vec3(.3, .02, .15));
    cut(x, vec3(0., 0., .05), vec3(.3, .06, .02));
    cut(x, vec3(0., 0., -.05), vec3(.3, .06, .02));
    // Top and bottom: four short bars on the sides of an open square.
    cut(vec3(x.xy, abs(x.z)), vec3(0., 0., .11), vec3(.06, .3, .02));
    cut(x, vec3(.11, 0., 0.), vec3(.02, .3, .06));
    cut(x, vec3(-.11, 0., 0.), vec3(.02, .3, .06));

    sdf.x *= size;
}
