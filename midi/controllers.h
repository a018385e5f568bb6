// The two MIDI control surfaces: found by product name at the end of loading, every
// short message they send written to the log, and their faders and knobs decoded
// for the debug display.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/platform.h"

struct ControllerValues {
    std::atomic<uint8_t> faders[8];  // iFader0 to iFader7 of the debug display, times 127
    std::atomic<uint8_t> dials[8];   // iDial0 to iDial7, times 127
};

extern ControllerValues controllerValues;

// The numbers of MIDI input and output devices the system reported at the open.
extern int midiInCount;
extern int midiOutCount;
// The controllers' output devices, held open until the process ends; nothing is
// sent on them. Null while no device of the name was opened.
extern PlatformMidiHandle apcMidiOut;
extern PlatformMidiHandle nanoMidiOut;

// Opens and starts every input device named exactly "APC40 mkII" or "nanoKONTROL2"
// with the callback of its name, then opens the output devices of those names. With
// no input device at all the outputs are not looked at. Failures are ignored.
void openMidiControllers();

// The input devices' callbacks, called on the system's MIDI thread. Each acts only
// on PlatformMidiData: it logs the short message in param1 with the time stamp in
// param2 as one line, then stores the value of a fader or knob it recognises.
void PLATFORM_CALLBACK nanoKontrol2Proc(PlatformMidiHandle device, unsigned message,
                                        uintptr_t instance, uintptr_t param1, uintptr_t param2);
void PLATFORM_CALLBACK apc40Proc(PlatformMidiHandle device, unsigned message, uintptr_t instance,
                                 uintptr_t param1, uintptr_t param2);
