// Headless settings window: there is no window, so nobody changes a setting. The window
// "runs" and ends at once; the settings stay as they are.
#include "platform/platform.h"

void platformCreateSettingsControl(PlatformInstance, const SettingsControl &) {}
void platformAddComboItem(int, const char *) {}
void platformSetComboSelection(int, int) {}
void platformSetCheckBox(int, int) {}
void platformRunSettingsWindow() {}
void platformEndSettingsWindow() {}
