// The settings window and the choices it makes: display mode, mute, anti-aliasing,
// music render texture size and start scene.
#pragma once

#include "platform/platform.h"

struct DemoSettings {
    int modeIndex = 0;               // entry of displayModeList
    int width = 0;                   // pixels, from the chosen mode once the window is closed
    int height = 0;                  // pixels
    int muted = 0;                   // flag: 1 plays silence
    int fsaa = 36;                   // anti-aliasing samples: 1, 4, 9, 16, 25 or 36
    float sfxTextureSize = 512.0f;   // texels along each edge of the music render texture
    int sfxBlockSize = 262144;       // sample frames per music block, sfxTextureSize squared
    int startScene = 0;              // index into the scene list, 0..9
};

extern DemoSettings demoSettings;

enum SettingsControlId {
    ResolutionBoxId = 5,
    MuteBoxId = 6,
    StartButtonId = 7,
    FsaaBoxId = 8,
    SfxBufferBoxId = 9,
    SceneBoxId = 10
};

extern const char *const sceneNames[10];

// Builds and shows the settings window; returns when the start button was pressed.
void runSettingsDialog(PlatformInstance instance);

// Writes the summary of the choices to the log.
void printSettingsSummary();
