// The settings record itself; the rules of its window live with the settings window.
#include "base/settings.h"

DemoSettings demoSettings;

void setSfxTextureSize(int texels) {
    demoSettings.sfxTextureSize = (float)texels;
    demoSettings.sfxBlockSize = sfxBlockFrames(demoSettings.sfxTextureSize);
}
