// The settings record itself; its rules live with the settings window.
#include "base/settings.h"

DemoSettings demoSettings;
