// Fake settings window: records the controls and their contents, and delivers the
// scripted user actions when the window runs.
#include "platform/fake/fake.h"

void platformCreateSettingsControl(PlatformInstance, const SettingsControl &control) {
    fakePlatform.controls.push_back(control);
}

void platformAddComboItem(int controlId, const char *text) {
    fakePlatform.comboItems[controlId].push_back(text);
}

void platformSetComboSelection(int controlId, int index) {
    fakePlatform.comboSelections[controlId] = index;
}

void platformSetCheckBox(int controlId, int checked) { fakePlatform.checkBoxes[controlId] = checked; }

void platformRunSettingsWindow() {
    fakePlatform.calls.push_back("platformRunSettingsWindow");
    for (const PlatformMessage &action : fakePlatform.settingsActions) settingsWindowProc(action);
}

void platformEndSettingsWindow() { fakePlatform.calls.push_back("platformEndSettingsWindow"); }
