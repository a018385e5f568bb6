// The settings window: its controls as a table that both backends draw, and the
// rules that turn each use of a control into DemoSettings at once.
#include "launcher/settingswindow.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/constants.h"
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

// The choices of the boxes that list a fixed table; Resolution lists the display modes
// and Scene the scene table.
static const SettingChoices *comboChoices(int id) {
    switch (id) {
    case FsaaBoxId: return &fsaaChoices;
    case SfxBufferBoxId: return &sfxSizeChoices;
    default: return nullptr;
    }
}

// The items of each combo box: what the box lists, and what typed text is matched with.
static int comboItemCount(int id) {
    if (const SettingChoices *choices = comboChoices(id)) return choices->count;
    switch (id) {
    case ResolutionBoxId: return displayModeList.count;
    case SceneBoxId: return SceneCount;
    default: return 0;
    }
}

static std::string comboItemText(int id, int index) {
    if (const SettingChoices *choices = comboChoices(id)) return choices->items[index].item;
    switch (id) {
    case ResolutionBoxId: {
        char item[64];
        snprintf(item, sizeof item, "%d x %d @ %d Hz", displayModeList.widths[index],
                 displayModeList.heights[index], displayModeList.refreshRates[index]);
        return item;
    }
    case SceneBoxId: return sceneTable[index].name;
    default: return "";
    }
}

static void fillComboBox(int id, int selection) {
    for (int i = 0; i < comboItemCount(id); i++)
        platformAddComboItem(id, comboItemText(id, i).c_str());
    platformSetComboSelection(id, selection);
}

void runSettingsDialog(PlatformInstance instance) {
    for (const SettingsControl &control : settingsControls) {
        SettingsControl created = control;
        if (control.id == ResolutionBoxId) created.height = 15 * displayModeList.count;
        platformCreateSettingsControl(instance, created);
        switch (control.id) {
        case ResolutionBoxId: fillComboBox(ResolutionBoxId, demoSettings.modeIndex); break;
        case FsaaBoxId:
            fillComboBox(FsaaBoxId, fsaaChoices.defaultIndex);
            demoSettings.fsaa = defaultChoice(fsaaChoices);
            break;
        case SfxBufferBoxId: fillComboBox(SfxBufferBoxId, sfxSizeChoices.defaultIndex); break;
        case SceneBoxId: fillComboBox(SceneBoxId, demoSettings.startScene); break;
        default: break;
        }
    }
    platformRunSettingsWindow();
}

// A text as it is compared with the items: without whitespace, ASCII letters in lower case.
static std::string itemKey(const char *text) {
    std::string key;
    for (; *text; text++) {
        char c = *text;
        if (c == ' ' || (c >= '\t' && c <= '\r')) continue;
        key += c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c;
    }
    return key;
}

// The item of combo box id that text names, ignoring case and whitespace; -1 for none.
static int itemNamedBy(int id, const char *text) {
    std::string key = itemKey(text);
    for (int i = 0; i < comboItemCount(id); i++)
        if (itemKey(comboItemText(id, i).c_str()) == key) return i;
    return -1;
}

// A combo box without a selected item takes the item that its typed text names. When
// nothing is named, the choice made before stays: without an item the formulas below
// would read outside the mode list, give 0 samples (a division by zero later), a buffer
// size nobody chose, or a scene that does not exist and never starts.
static void comboCommand(int id, int selection, const char *text) {
    if (selection < 0 && text) selection = itemNamedBy(id, text);
    if (selection < 0 || selection >= comboItemCount(id)) return;
    switch (id) {
    case ResolutionBoxId: demoSettings.modeIndex = selection; break;
    case FsaaBoxId: demoSettings.fsaa = fsaaChoices.items[selection].value; break;
    case SfxBufferBoxId: setSfxTextureSize(sfxSizeChoices.items[selection].value); break;
    case SceneBoxId:
        demoSettings.startScene = selection;
        demoSettings.startTime = -1.0;
        break;
    default: break;
    }
}

static void settingsCommand(const PlatformMessage &message) {
    switch (message.controlId) {
    case ResolutionBoxId:
    case FsaaBoxId:
    case SfxBufferBoxId:
    case SceneBoxId: comboCommand(message.controlId, message.selection, message.text); break;
    case MuteBoxId:
        demoSettings.muted = demoSettings.muted == 0 ? 1 : 0;
        platformSetCheckBox(MuteBoxId, demoSettings.muted);
        break;
    case StartButtonId: platformEndSettingsWindow(); break;
    default: break;
    }
}

void settingsWindowProc(const PlatformMessage &message) {
    switch (message.kind) {
    case MessageClose: platformExitProcess(0);
    case MessageCommand: settingsCommand(message); break;
    default: break;
    }
}

// Seconds written as digits with an optional fraction, and nothing else; -1 for any other
// text (signs, exponents, "inf", hexadecimal, trailing words).
static double plainSeconds(const char *text) {
    const char *digits = text;
    bool any = false;
    for (; *digits >= '0' && *digits <= '9'; digits++) any = true;
    if (*digits == '.')
        for (digits++; *digits >= '0' && *digits <= '9'; digits++) any = true;
    if (!any || *digits) return -1.0;
    double seconds = strtod(text, nullptr);
    return std::isfinite(seconds) ? seconds : -1.0;
}

void chooseStartMoment(const char *text) {
    double seconds = plainSeconds(text);
    int scene = seconds >= 0.0 ? -1 : itemNamedBy(SceneBoxId, text);
    if (seconds >= 0.0 && seconds < DemoLength) {
        demoSettings.startScene = sceneInterval(seconds);
        demoSettings.startTime = seconds;
    } else if (scene >= 0) {
        demoSettings.startScene = scene;
        demoSettings.startTime = -1.0;
    } else {
        logPrintf(
            "The link's moment \"%.40s\" is neither a time within the demo nor a scene;"
            " the Scene box keeps its choice.\n",
            text);
        return;
    }
    platformSetComboSelection(SceneBoxId, demoSettings.startScene);
}

void printSettingsSummary() {
    logPrintf("Rendering Demo with:\nSound ");
    logPrintf(demoSettings.muted == 1 ? "muted" : "playing");
    logPrintf("\nResolution: %d * %d\n", demoSettings.width, demoSettings.height);
    logPrintf("FSAA: %d*\n", demoSettings.fsaa);
}
