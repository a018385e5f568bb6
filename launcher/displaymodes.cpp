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

// Whether a mode has the shape of the limit: its width to height within 1 % of the
// limit's, so that the common 16:9 sizes whose widths are rounded (854 x 480) count.
static bool sameShape(int width, int height, const PlatformDisplayMode &limit) {
    long long across = (long long)width * limit.height, along = (long long)height * limit.width;
    return 100 * (across > along ? across - along : along - across) <= along;
}

// The largest listed mode of the limit's shape that fits within it, whatever its rate (the
// first listed of equal sizes); -1 when none does.
static int largestModeWithin(const PlatformDisplayMode &limit) {
    int found = -1;
    long long foundArea = 0;  // pixels
    for (int i = 0; i < displayModeList.count; i++) {
        int width = displayModeList.widths[i], height = displayModeList.heights[i];
        if (width > limit.width || height > limit.height) continue;
        if (!sameShape(width, height, limit)) continue;
        if ((long long)width * height > foundArea) {
            found = i;
            foundArea = (long long)width * height;
        }
    }
    return found;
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

    // A system whose refresh rate may be anything, or unknown, names a default of its own.
    PlatformDisplayMode limit = {};
    if (platformDefaultDisplayMode(&limit)) {
        int position = largestModeWithin(limit);
        if (position >= 0) demoSettings.modeIndex = position;
    }
}
