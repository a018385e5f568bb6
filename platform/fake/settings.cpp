// Fake settings window: records the controls and their contents, and delivers the
// scripted user actions when the window runs; settingsAction and typedText write them.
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

void platformSetCheckBox(int controlId, int checked) {
    fakePlatform.checkBoxes[controlId] = checked;
}

void platformRunSettingsWindow() {
    recordFakeCall("platformRunSettingsWindow");
    for (const PlatformMessage &action : fakePlatform.settingsActions) settingsWindowProc(action);
}

void platformEndSettingsWindow() { recordFakeCall("platformEndSettingsWindow"); }

PlatformMessage settingsAction(int controlId, int selection) {
    PlatformMessage message = {};
    message.kind = MessageCommand;
    message.controlId = controlId;
    message.selection = selection;
    return message;
}

PlatformMessage typedText(int controlId, const char *text) {
    PlatformMessage message = settingsAction(controlId, -1);
    message.text = text;
    return message;
}
