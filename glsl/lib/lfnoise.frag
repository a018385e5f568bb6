// lfnoise: smooth value noise in [-1, 1] on the integer lattice, bilinear with cubic weights; t in lattice cells.
#version 130
const vec3 c = vec3(1.,0.,-1.);
void rand(in vec2 x, out float n);
void lfnoise(in vec2 t, out float n)
{
    vec2 i = floor(t),
        f = smoothstep(0., 1., fract(t));
    float r00, r10, r01, r11;
    rand(i, r00);
    rand(i+c.xy, r10);
    rand(i+c.yx, r01);
    rand(i+c.xx, r11);
    float u = -1.+2.*mix(r00, r01, f.y),
        v = -1.+2.*mix(r10, r11, f.y);
    n = mix(u, v, f.x);
}
