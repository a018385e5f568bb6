// scale: beat pulse from 0 to 1 peaking once per beat of the song's tempo map, 0 outside the map; iTime in seconds.
#version 130
uniform float iTime;
void scale(out float s)
{
    // Contiguous intervals: row k runs from start[k] to start[k+1] with beat period P[k], in seconds.
    const float start[12] = float[12](
        0., 3.4286, 16.9497, 30.283, 41.7899, 43.3899,
        44.9483, 157.4483, 169.6002, 181.9079, 194.3754, 222.7965
    );
    const float P[11] = float[11](
        .4286, .4225, .416675, .410975, .4, .3896,
        .374975, .379775, .384625, .3896, .39475
    );

    s = 0.;
    for(int k = 0; k < 11; ++k)
        if(iTime >= start[k] && iTime < start[k+1])
        {
            float s1 = mod(iTime+.3-start[k], P[k])-P[k]/2.;
            s = smoothstep(-P[k]/12., 0., s1)*(1.-smoothstep(0., P[k]/4., s1));
        }
}
