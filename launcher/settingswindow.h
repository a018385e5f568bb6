// The settings window: its controls and the rules that turn each use of a control
// into the choices of demoSettings (display mode, mute, anti-aliasing, music render
// texture size and start scene).
#pragma once

#include "base/settings.h"
#include "platform/platform.h"

enum SettingsControlId {
    ResolutionBoxId = 5,
    MuteBoxId = 6,
    StartButtonId = 7,
    FsaaBoxId = 8,
    SfxBufferBoxId = 9,
    SceneBoxId = 10
};

// Builds and shows the settings window; returns when the start button was pressed.
void runSettingsDialog(PlatformInstance instance);

// Writes the summary of the choices to the log.
void printSettingsSummary();
