// The system's display modes without repeats, in the system's order.
#pragma once

#include <cstdint>

struct DisplayModeList {
    int32_t *widths;        // pixels
    int32_t *heights;       // pixels
    int32_t *refreshRates;  // Hz
    int count;              // entries kept
};

extern DisplayModeList displayModeList;

// Fills displayModeList from the system's modes and preselects 1280 x 720 at 60 Hz
// in demoSettings.modeIndex when the list has it.
void enumerateDisplayModes();
