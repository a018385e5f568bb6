// drhomboid: signed distance to a parallelogram measured in its sheared frame, not a Euclidean distance; half-extents b, top edge shifted by tilt/2, all in one length unit.
#version 130
void dbox(in vec2 x, in vec2 b, out float d);
void drhomboid(in vec2 x, in vec2 b, in float tilt, out float dst)
{
    x.x -= tilt/(2.*b.y)*x.y;
    dbox(x, b, dst);
}
