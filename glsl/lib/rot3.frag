// rot3: rotation matrix X*Y*Z from three angles in radians (x and y right-handed, z the opposite sense).
const vec3 c = vec3(1.,0.,-1.);
void rot3(in vec3 p, out mat3 rot)
{
    rot = mat3(c.xyy, 0., cos(p.x), sin(p.x), 0., -sin(p.x), cos(p.x))
        *mat3(cos(p.y), 0., -sin(p.y), c.yxy, sin(p.y), 0., cos(p.y))
        *mat3(cos(p.z), -sin(p.z), 0., sin(p.z), cos(p.z), 0., c.yyx);
}
