// rshort: value number off (an integral float, counted in 16-bit values) of the packed font texture, as an integer-valued float in 0 to 65535.
#version 130
uniform float iFontWidth;
uniform sampler2D iFont;
void rshort(in float off, out float val)
{
    // Each RGBA8 texel holds two little-endian values: the even one in R, G and the odd one in B, A.
    float hilo = mod(off, 2.);
    ivec2 ind = ivec2(int(mod(off/2., iFontWidth)), int(floor(off/2./iFontWidth)));
    vec4 block = texelFetch(iFont, ind, 0);
    vec2 data = mix(block.rg, block.ba, hilo);
    val = round(255.*data.x + 65280.*data.y);
}
