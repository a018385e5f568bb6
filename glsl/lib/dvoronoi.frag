// dist, nearest_controlpoint, dvoronoi: Voronoi cells of one jittered control point per unit cell (hash22 from the program); dvoronoi is the exact distance to the cell's border, x in cell units.
#version 130
void hash22(in vec2 a, out vec2 b);

void dist(in vec2 a, in vec2 b, out float d)
{
    d = length(b-a);
}

void nearest_controlpoint(in vec2 x, out vec2 p)
{
    float dmin = 1.e5,
        d;
    vec2 y = floor(x),
        k,
        h;
    for(float i = -1.; i <= 1.; i += 1.)
        for(float j = -1.; j <= 1.; j += 1.)
        {
            k = y+vec2(i,j);
            hash22(k, h);
            dist(x, k+h, d);
            // Strictly smaller only: on a tie the cell visited first keeps its point.
            if(d < dmin)
            {
                dmin = d;
                p = k+h;
            }
        }
}

void dvoronoi(in vec2 x, out float d, out vec2 p, out float control_distance)
{
    nearest_controlpoint(x, p);
    vec2 y = floor(p),
        k,
        h,
        q,
        o;
    float l;

    d = 1.e4;
    control_distance = 1.e4;

    for(float i = -2.; i <= 2.; i += 1.)
        for(float j = -2.; j <= 2.; j += 1.)
        {
            // p's own cell would measure p against itself, a zero length.
            if(i == 0. && j == 0.) continue;
            k = y+vec2(i,j);
            hash22(k, h);
            q = k+h;
            o = p-q;
            l = length(o);
            d = min(d, abs(.5*l-dot(x-q,o)/l));
            control_distance = min(control_distance, .5*l);
        }
}
