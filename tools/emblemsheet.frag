// emblemsheet: the main of the emblem sheet, appended by tools/emblemsheet.sh to the Greetings
// scene's source (whose own main it renames): the seven greeting emblems large, four in the
// upper row and three in the lower, each filled with a thin outline on a plain ground.

void main()
{
    // Tiles of a quarter of the width, the emblems at radius 1 = half a tile.
    float tile = iResolution.x/4.,
        px = 2./tile; // emblem units per pixel
    // The upper row holds emblems 1 to 4 (index 0 to 3), the lower row 5 to 7 shifted by
    // half a tile, so that they stand centred under the upper ones.
    float upper = step(tile, gl_FragCoord.y),
        shift = .5*tile*(1.-upper),
        column = floor((gl_FragCoord.x-shift)/tile),
        e = upper > .5 ? column : (column >= 0. && column <= 2. ? 4.+column : -1.);
    vec2 x = (gl_FragCoord.xy-vec2((column+.5)*tile+shift, (upper+.5)*tile))/(.5*tile);

    vec3 col = vec3(.93, .92, .89);
    if(e >= 0.)
    {
        float d;
        dgreetemblem(e, x, d);
        // The coaster's inner disc (radius 0.825) as a faint guide circle.
        col = mix(col, vec3(.75, .74, .72), smoothstep(1.5*px, 0., abs(length(x)-.825)-.5*px));
        col = mix(col, vec3(.16, .22, .34), smoothstep(px, -px, d));
        col = mix(col, vec3(.05, .06, .08), smoothstep(px, 0., abs(d)-.6*px));
    }
    fragColor = vec4(col, 1.);
}
