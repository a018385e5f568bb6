// normal: unit surface normal of the program's scene by forward differences of step dx; x and dx in scene units.
const vec3 c = vec3(1.,0.,-1.);
void scene(in vec3 x, out vec2 s);
void normal(in vec3 x, out vec3 n, in float dx)
{
    vec2 s, na;

    scene(x, s);
    scene(x+dx*c.xyy, na);
    n.x = na.x;
    scene(x+dx*c.yxy, na);
    n.y = na.x;
    scene(x+dx*c.yyx, na);
    n.z = na.x;
    n = normalize(n-s.x);
}
