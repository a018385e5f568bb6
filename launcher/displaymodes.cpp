// Display-mode enumeration: modes that differ only in colour depth or other fields
// collapse into one entry, so the Resolution box lists each size and rate once.
#include "launcher/displaymodes.h"

#include <cstdlib>

#include "base/settings.h"
#include "platform/platform.h"

DisplayModeList displayModeList;

static int findDisplayMode(int width, int height, int refreshRate) {
    for (int i = 0; i < displayModeList.count; i++) {
        if (displayModeList.widths[i] == width && displayModeList.heights[i] == height &&
            displayModeList.refreshRates[i] == refreshRate)
            return i;
    }
    return -1;
}

void enumerateDisplayModes() {
    PlatformDisplayMode mode = {};
    int systemCount = 0;
    while (platformEnumDisplayMode(systemCount, &mode)) systemCount++;

    // Room for every system mode; at least one entry so the arrays are never null.
    size_t room = systemCount > 0 ? systemCount : 1;
    displayModeList.widths = (int32_t *)calloc(room, sizeof(int32_t));
    displayModeList.heights = (int32_t *)calloc(room, sizeof(int32_t));
    displayModeList.refreshRates = (int32_t *)calloc(room, sizeof(int32_t));
    displayModeList.count = 0;

    for (int i = 0; i < systemCount; i++) {
        if (!platformEnumDisplayMode(i, &mode)) break;
        if (findDisplayMode(mode.width, mode.height, mode.refreshRate) >= 0) continue;
        int position = displayModeList.count;
        displayModeList.widths[position] = mode.width;
        displayModeList.heights[position] = mode.height;
        displayModeList.refreshRates[position] = mode.refreshRate;
        if (mode.width == 1280 && mode.height == 720 && mode.refreshRate == 60)
            demoSettings.modeIndex = position;
        displayModeList.count++;
    }
}
