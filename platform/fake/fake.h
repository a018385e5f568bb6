// The fake backend for unit tests: scripted display modes, window actions and GL context,
// a record of what shared code asked of the system, and an audio position and MIDI
// devices that a test sets. No display, GL or sound device is touched.
#pragma once

#include <cstdint>
#include <cstdio>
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
    const char *displayProblem = nullptr;    // what platformOpenDisplay returns
    std::vector<PlatformDisplayMode> modes;  // the system's modes, in its order
    // What platformDefaultDisplayMode gives: the largest size to preselect, at any rate; a
    // width of 0 (the first state) leaves the shared default.
    PlatformDisplayMode defaultModeLimit = {};
    std::vector<PlatformMessage> settingsActions;  // delivered by platformRunSettingsWindow
    std::vector<PlatformMessage> demoEvents;       // delivered by the next platformPumpEvents
    int quitAfterPumps = -1;                       // pumps before one returns 0; -1 never
    int audioOpenResult = 0;
    uint32_t audioPosition = 0;  // sample frames since the last reset
    std::vector<std::string> midiInNames;
    std::vector<std::string> midiOutNames;
    // The GL context that platformCreateGlContext makes: its GL_VERSION and
    // GL_SHADING_LANGUAGE_VERSION texts as glGetString returns them, and the entry points
    // it does not offer. A null glVersion means no context can be made, as on a display
    // without GL: glGetString and platformGetGlProcAddress then return null.
    const char *glVersion = nullptr;
    const char *glslVersion = nullptr;
    std::vector<std::string> glMissingEntryPoints;
    std::string programFolder;  // what platformProgramFolder gives; empty: not known
    int folderChanges = 0;      // platformFolderChanged reports a change while above 0, once each
    // When set, every recorded call is also written there as "[fake: call]" at once. A death
    // test points it at the captured standard output to read its child's calls in order
    // with the log.
    FILE *trace = nullptr;

    // Recorded from shared code's calls.
    std::vector<std::string> calls;         // function names (some with arguments) in call order
    std::vector<SettingsControl> controls;  // created settings controls, in order
    std::map<int, std::vector<std::string>> comboItems;  // by control id
    std::map<int, int> comboSelections;                  // by control id
    std::map<int, int> checkBoxes;                       // by control id
    FakeDemoWindow demoWindow = {};
    int glContextCurrent = 0;  // platformCreateGlContext made the scripted context current
    int cursorVisible = 1;
    int swaps = 0;
    const int16_t *audioSamples = nullptr;  // the buffer handed to platformAudioWrite
    uint32_t audioFrames = 0;               // its length in sample frames
    int audioPaused = 0;
    std::map<int, PlatformMidiInProc> midiInCallbacks;  // opened input devices, by index
    std::vector<int> midiOutOpened;                     // opened output devices, in order
    std::vector<std::string> errors;                    // texts given to platformShowError
};

extern FakePlatform fakePlatform;

// The fake draws nothing: every entry point of its GL context ends the process with this
// code, so a start-up that gets as far as rendering stops there, in a death test.
const int fakeGlCallExitCode = 70;

// Puts the fake back into its first state.
void resetFakePlatform();

// Appends a call to the record and writes it to the trace, if one is set.
void recordFakeCall(const std::string &call);

// A scripted use of a settings control: item selection of a combo box (-1 for none), or a
// click on a button or check box (selection -1).
PlatformMessage settingsAction(int controlId, int selection);
// A scripted edit of a combo box: no selected item, and text in its edit field.
PlatformMessage typedText(int controlId, const char *text);
