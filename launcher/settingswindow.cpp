// The settings window: its controls as a table that both backends draw, and the
// rules that turn each use of a control into DemoSettings at once.
#include "launcher/settingswindow.h"

#include <cstdio>

#include "base/log.h"
#include "launcher/displaymodes.h"
#include "timeline/scenes.h"

// clang-format off
static const SettingsControl settingsControls[] = {
    // kind              text                  x    y    width height id
    {ControlWindow,      "Lumenfalls/Velomir", 200, 200, 300,  360,   0},
    {ControlLabel,       "Resolution: ",       10,  15,  100,  100,   0},
    {ControlComboBox,    "",                   100, 10,  175,  0,     ResolutionBoxId},  // height: 15 per mode
    {ControlCheckBox,    "Mute",               10,  40,  100,  20,    MuteBoxId},
    {ControlLabel,       "FSAA: ",             10,  65,  100,  100,   0},
    {ControlComboBox,    "",                   100, 60,  175,  280,   FsaaBoxId},
    {ControlLabel,       "SFX Buffer: ",       10,  95,  100,  100,   0},
    {ControlComboBox,    "",                   100, 90,  175,  280,   SfxBufferBoxId},
    {ControlLabel,       "Scene: ",            10,  125, 100,  100,   0},
    {ControlComboBox,    "",                   100, 120, 175,  680,   SceneBoxId},
    {ControlStartButton, "Offend!",            185, 225, 90,   90,    StartButtonId},
};
// clang-format on

static const char *const fsaaItems[] = {"1x (None)", "4x", "9x", "16x", "25x", "36x"};
static const char *const sfxBufferItems[] = {"128x128 px", "256x256 px", "512x512 px",
                                             "1024x1024 px"};

static void fillComboBox(int id, const char *const *items, int count, int selection) {
    for (int i = 0; i < count; i++) platformAddComboItem(id, items[i]);
    platformSetComboSelection(id, selection);
}

static void fillResolutionBox() {
    for (int i = 0; i < displayModeList.count; i++) {
        char item[64];
        snprintf(item, sizeof item, "%d x %d @ %d Hz", displayModeList.widths[i],
                 displayModeList.heights[i], displayModeList.refreshRates[i]);
        platformAddComboItem(ResolutionBoxId, item);
    }
    platformSetComboSelection(ResolutionBoxId, demoSettings.modeIndex);
}

void runSettingsDialog(PlatformInstance instance) {
    for (const SettingsControl &control : settingsControls) {
        SettingsControl created = control;
        if (control.id == ResolutionBoxId) created.height = 15 * displayModeList.count;
        platformCreateSettingsControl(instance, created);
        switch (control.id) {
        case ResolutionBoxId: fillResolutionBox(); break;
        case FsaaBoxId:
            fillComboBox(FsaaBoxId, fsaaItems, 6, 5);
            demoSettings.fsaa = 36;
            break;
        case SfxBufferBoxId: fillComboBox(SfxBufferBoxId, sfxBufferItems, 4, 2); break;
        case SceneBoxId:
            for (const SceneInterval &scene : sceneTable)
                platformAddComboItem(SceneBoxId, scene.name);
            platformSetComboSelection(SceneBoxId, 0);
            break;
        default: break;
        }
    }
    platformRunSettingsWindow();
}

static void settingsCommand(int controlId, int selection) {
    switch (controlId) {
    case ResolutionBoxId:
        // No selection (the user typed into the box) keeps the mode chosen before.
        if (selection >= 0 && selection < displayModeList.count) demoSettings.modeIndex = selection;
        break;
    case MuteBoxId:
        demoSettings.muted = demoSettings.muted == 0 ? 1 : 0;
        platformSetCheckBox(MuteBoxId, demoSettings.muted);
        break;
    case StartButtonId: platformEndSettingsWindow(); break;
    case FsaaBoxId:
        // No selection keeps the previous factor: 0 samples would divide by zero later.
        if (selection >= 0) demoSettings.fsaa = (selection + 1) * (selection + 1);
        break;
    case SfxBufferBoxId: {
        float size = 128.0f;
        for (int step = 0; step < selection; step++) size *= 2.0f;
        demoSettings.sfxTextureSize = size;
        demoSettings.sfxBlockSize = (int)(size * size);
        break;
    }
    case SceneBoxId: demoSettings.startScene = selection; break;
    default: break;
    }
}

void settingsWindowProc(const PlatformMessage &message) {
    switch (message.kind) {
    case MessageClose: platformExitProcess(0);
    case MessageCommand: settingsCommand(message.controlId, message.selection); break;
    default: break;
    }
}

void printSettingsSummary() {
    logPrintf("Rendering Demo with:\nSound ");
    logPrintf(demoSettings.muted == 1 ? "muted" : "playing");
    logPrintf("\nResolution: %d * %d\n", demoSettings.width, demoSettings.height);
    logPrintf("FSAA: %d*\n", demoSettings.fsaa);
}
