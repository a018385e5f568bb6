// The fake backend for unit tests: scripted display modes and window actions, a
// record of what shared code asked of the system, and an audio position and MIDI
// devices that a test sets. No display, GL or sound device is touched.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

struct FakeDemoWindow {
    std::string title;
    int width;        // pixels
    int height;       // pixels
    int refreshRate;  // Hz
};

struct FakePlatform {
    // Scripted by the test.
    const char *displayProblem = nullptr;            // what platformOpenDisplay returns
    std::vector<PlatformDisplayMode> modes;          // the system's modes, in its order
    std::vector<PlatformMessage> settingsActions;    // delivered by platformRunSettingsWindow
    std::vector<PlatformMessage> demoEvents;         // delivered by the next platformPumpEvents
    int quitAfterPumps = -1;                          // pumps before one returns 0; -1 never
    int audioOpenResult = 0;
    uint32_t audioPosition = 0;                      // sample frames since the last reset
    std::vector<std::string> midiInNames;
    std::vector<std::string> midiOutNames;

    // Recorded from shared code's calls.
    std::vector<std::string> calls;                  // function names in call order
    std::vector<SettingsControl> controls;           // created settings controls, in order
    std::map<int, std::vector<std::string>> comboItems;  // by control id
    std::map<int, int> comboSelections;              // by control id
    std::map<int, int> checkBoxes;                   // by control id
    FakeDemoWindow demoWindow = {};
    int cursorVisible = 1;
    int swaps = 0;
    const int16_t *audioSamples = nullptr;           // the buffer handed to platformAudioWrite
    uint32_t audioFrames = 0;                        // its length in sample frames
    int audioPaused = 0;
    std::map<int, PlatformMidiInProc> midiInCallbacks;  // opened input devices, by index
    std::vector<int> midiOutOpened;                     // opened output devices, in order
    std::vector<std::string> errors;                 // texts given to platformShowError
};

extern FakePlatform fakePlatform;

// Puts the fake back into its first state.
void resetFakePlatform();
