// The demo's fixed numbers, named once: every layer above reads them from here.
#pragma once

enum {
    SampleRate = 44100,     // sample frames per second of the song
    ChannelCount = 2,       // interleaved stereo
    FontTextureWidth = 26,  // texels per side of the font texture
};

// Seconds: the demo ends when its clock passes this time.
constexpr double DemoLength = 188.0;

// Seconds: the music shader returns exact silence for every time after this one.
constexpr double SongSilentAfter = 189.3748;
