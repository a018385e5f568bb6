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
// in demoSettings.modeIndex when the list has it; where the system names a default size
// of its own (platformDefaultDisplayMode), the largest listed mode of its shape within it,
// at any rate, when the list has one.
void enumerateDisplayModes();
