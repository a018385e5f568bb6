// add: union of two (distance, material) pairs, keeping the nearer one and the second on a tie; distances in the caller's length unit.
void add(in vec2 sda, in vec2 sdb, out vec2 sdf)
{
    sdf = (sda.x < sdb.x) ? sda : sdb;
}
