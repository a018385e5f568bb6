// The choices of the settings window, read by every layer: display size, mute,
// anti-aliasing, music render texture size and start scene.
#pragma once

struct DemoSettings {
    int modeIndex = 0;              // entry of displayModeList
    int width = 0;                  // pixels, from the chosen mode once the window is closed
    int height = 0;                 // pixels
    int muted = 0;                  // flag: 1 plays silence
    int fsaa = 36;                  // anti-aliasing samples: 1, 4, 9, 16, 25 or 36
    float sfxTextureSize = 512.0f;  // texels along each edge of the music render texture
    int sfxBlockSize = 262144;      // sample frames per music block, sfxTextureSize squared
    int startScene = 0;             // index into the scene table, 0..9
};

// Written by the settings window's rules (and by the offline program from its options).
extern DemoSettings demoSettings;
