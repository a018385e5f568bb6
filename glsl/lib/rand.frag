// rand: hash of a 2-D point to [0, 1), 0 at (-400, -400); x in any unit, usually lattice cells.
#version 130
void rand(in vec2 x, out float n)
{
    n = fract(sin(dot(x+400., vec2(12.9898,78.233)))*43758.5453);
}
