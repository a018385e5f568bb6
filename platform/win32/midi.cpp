// Windows MIDI devices through winmm, called as the demo asks for them: product names
// from the devices' capabilities, inputs opened with the demo's own callback and
// started, outputs opened without one. Results are handed back unexamined.
#include <windows.h>
// After windows.h, which it needs; WIN32_LEAN_AND_MEAN would leave it out there.
#include <mmsystem.h>

#include <cstdio>
#include <type_traits>

#include "platform/platform.h"

// The records as winmm fills them: a name of MAXPNAMELEN (32) bytes among them.
static_assert(sizeof(MIDIINCAPSA) == 44, "MIDIINCAPSA is 44 bytes");
static_assert(sizeof(MIDIOUTCAPSA) == 52, "MIDIOUTCAPSA is 52 bytes");

// The demo's callbacks are handed to midiInOpen as they are, so their form must be
// the one CALLBACK_FUNCTION calls: the handle, the message and three DWORD_PTRs.
static_assert(PlatformMidiData == MIM_DATA, "the short-message callback message is MIM_DATA");
static_assert(sizeof(PlatformMidiHandle) == sizeof(HMIDIIN) &&
                  sizeof(PlatformMidiHandle) == sizeof(HMIDIOUT),
              "a device handle travels as the system's handle");
static_assert(std::is_same<PlatformMidiInProc, void(CALLBACK *)(PlatformMidiHandle, UINT, DWORD_PTR,
                                                                DWORD_PTR, DWORD_PTR)>::value,
              "the callback has the CALLBACK_FUNCTION form");

// Copies a capability record's product name, which winmm terminates.
static void copyProductName(const char *productName, char *name, int nameSize) {
    snprintf(name, nameSize, "%s", productName);
}

int platformMidiInCount() { return (int)midiInGetNumDevs(); }

int platformMidiInName(int index, char *name, int nameSize) {
    MIDIINCAPSA caps = {};
    MMRESULT result = midiInGetDevCapsA((UINT_PTR)index, &caps, sizeof caps);
    if (result == MMSYSERR_NOERROR) copyProductName(caps.szPname, name, nameSize);
    return (int)result;
}

// The handle is needed only to start the device; it is never stopped or closed.
int platformMidiInOpen(int index, PlatformMidiInProc callback) {
    HMIDIIN device = nullptr;
    MMRESULT result = midiInOpen(&device, (UINT)index, (DWORD_PTR)callback, 0, CALLBACK_FUNCTION);
    midiInStart(device);
    return (int)result;
}

int platformMidiOutCount() { return (int)midiOutGetNumDevs(); }

int platformMidiOutName(int index, char *name, int nameSize) {
    MIDIOUTCAPSA caps = {};
    MMRESULT result = midiOutGetDevCapsA((UINT_PTR)index, &caps, sizeof caps);
    if (result == MMSYSERR_NOERROR) copyProductName(caps.szPname, name, nameSize);
    return (int)result;
}

int platformMidiOutOpen(int index, PlatformMidiHandle *device) {
    HMIDIOUT handle = nullptr;
    MMRESULT result = midiOutOpen(&handle, (UINT)index, 0, 0, CALLBACK_NULL);
    *device = (PlatformMidiHandle)handle;
    return (int)result;
}
