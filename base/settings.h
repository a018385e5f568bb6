// The choices of the settings window, read by every layer: display size, mute,
// anti-aliasing, music render texture size and start scene; and the tables of the
// choices that the settings window lists and the offline program accepts as options.
#pragma once

#include <iterator>

// One item of a settings box: its text and the value it gives.
struct SettingChoice {
    const char *item;  // the combo box's text, also what typed text is matched with
    int value;
};

struct SettingChoices {
    const SettingChoice *items;
    int count;
    int defaultIndex;  // the item preselected, whose value the settings start with
};

// clang-format off
inline constexpr SettingChoice fsaaChoiceItems[] = {
    // item         value: anti-aliasing samples
    {"1x (None)",   1},
    {"4x",          4},
    {"9x",          9},
    {"16x",         16},
    {"25x",         25},
    {"36x",         36},
};
inline constexpr SettingChoice sfxSizeChoiceItems[] = {
    // item             value: texels along each edge of the music render texture
    {"128x128 px",      128},
    {"256x256 px",      256},
    {"512x512 px",      512},
    {"1024x1024 px",    1024},
};
// clang-format on

inline constexpr SettingChoices fsaaChoices = {fsaaChoiceItems, (int)std::size(fsaaChoiceItems),
                                               5};  // "36x"
inline constexpr SettingChoices sfxSizeChoices = {
    sfxSizeChoiceItems, (int)std::size(sfxSizeChoiceItems), 2};  // "512x512 px"

constexpr int defaultChoice(const SettingChoices &choices) {
    return choices.items[choices.defaultIndex].value;
}

// Sample frames per music block for a texture of textureSize texels along each edge: its
// texel count, computed in single precision and truncated.
constexpr int sfxBlockFrames(float textureSize) { return (int)(textureSize * textureSize); }

struct DemoSettings {
    int modeIndex = 0;  // entry of displayModeList
    int width = 0;      // pixels, from the chosen mode once the window is closed
    int height = 0;     // pixels
    int muted = 0;      // flag: 1 plays silence
    int fsaa = defaultChoice(fsaaChoices);  // anti-aliasing samples: 1, 4, 9, 16, 25 or 36
    // Texels along each edge of the music render texture, and the sample frames per music
    // block that it determines; both are written by setSfxTextureSize.
    float sfxTextureSize = (float)defaultChoice(sfxSizeChoices);
    int sfxBlockSize = sfxBlockFrames(sfxTextureSize);
    int startScene = 0;  // index into the scene table, 0 to SceneCount - 1 (timeline/scenes.h)
    // Seconds of demo time to start at, chosen by a link to a moment inside startScene;
    // below 0 the demo starts at startScene's start.
    double startTime = -1.0;
};

// Written by the settings window's rules (and by the offline program from its options).
extern DemoSettings demoSettings;

// Sets the music render texture's size, texels along each edge, and the block size that
// goes with it.
void setSfxTextureSize(int texels);
