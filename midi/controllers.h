// The latest values of the controllers' faders and knobs, 0 to 127 as they arrive in
// control-change messages. The MIDI callbacks store them from their own thread; the
// main thread loads each once per frame for the debug display. Single-byte atomics:
// nothing is locked, and a frame sees every value either before or after a change.
#pragma once

#include <atomic>
#include <cstdint>

struct ControllerValues {
    std::atomic<uint8_t> faders[8];  // iFader0 to iFader7 of the debug display, times 127
    std::atomic<uint8_t> dials[8];   // iDial0 to iDial7, times 127
};

extern ControllerValues controllerValues;
