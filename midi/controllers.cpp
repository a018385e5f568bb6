// The MIDI controllers: detection by exact product name, the log line of every short
// message, and the decoding of faders and knobs into controllerValues.
#include "midi/controllers.h"

#include <cstring>

#include "base/log.h"

// The latest values of the controllers' faders and knobs, 0 to 127 as they arrive in
// control-change messages. The MIDI callbacks store them from their own thread; the
// main thread loads each once per frame for the debug display. Single-byte atomics:
// nothing is locked, and a frame sees every value either before or after a change.
ControllerValues controllerValues = {};

int midiInCount = 0;
int midiOutCount = 0;
PlatformMidiHandle apcMidiOut = nullptr;
PlatformMidiHandle nanoMidiOut = nullptr;

static const char apc40Name[] = "APC40 mkII";
static const char nanoKontrol2Name[] = "nanoKONTROL2";

// Room for a product name as the system reports it (MAXPNAMELEN on Windows): a
// longer name is cut short and so never equals one of the two.
static const int productNameSize = 32;  // bytes, the terminating zero included

void openMidiControllers() {
    midiInCount = platformMidiInCount();
    if (midiInCount <= 0) return;
    for (int id = 0; id < midiInCount; id++) {
        char name[productNameSize] = "";
        if (platformMidiInName(id, name, productNameSize) != 0) continue;
        if (strcmp(name, apc40Name) == 0)
            platformMidiInOpen(id, apc40Proc);
        else if (strcmp(name, nanoKontrol2Name) == 0)
            platformMidiInOpen(id, nanoKontrol2Proc);
    }

    midiOutCount = platformMidiOutCount();
    if (midiOutCount <= 0) return;
    for (int id = 0; id < midiOutCount; id++) {
        char name[productNameSize] = "";
        if (platformMidiOutName(id, name, productNameSize) != 0) continue;
        if (strcmp(name, apc40Name) == 0)
            platformMidiOutOpen(id, &apcMidiOut);
        else if (strcmp(name, nanoKontrol2Name) == 0)
            platformMidiOutOpen(id, &nanoMidiOut);
    }
}

// A packed short message split into its bytes.
struct ShortMessage {
    unsigned status;  // bits 0 to 7
    unsigned data1;   // bits 8 to 15: the controller or note number
    unsigned data2;   // bits 16 to 23: the value or velocity
    unsigned top;     // bits 24 to 31, 0 in a well-formed message
};

static ShortMessage splitShortMessage(uint32_t packed) {
    return {packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF, packed >> 24};
}

static const unsigned controlChange = 0xB0;  // status without its channel

// Stores a control change's value, 0 to 127, into one of the eight values.
static void storeValue(std::atomic<uint8_t> *values, unsigned index, unsigned value) {
    values[index].store((uint8_t)(value & 0x7F), std::memory_order_relaxed);
}

// The nanoKONTROL2 sends every control on its one global channel (1 unless changed
// in the maker's editor), so any channel is taken: faders are controllers 0 to 7,
// knobs 16 to 23, left to right.
static void decodeNanoKontrol2(const ShortMessage &m) {
    if ((m.status & 0xF0) != controlChange) return;
    if (m.data1 < 8)
        storeValue(controllerValues.faders, m.data1, m.data2);
    else if (m.data1 >= 16 && m.data1 < 24)
        storeValue(controllerValues.dials, m.data1 - 16, m.data2);
}

// The APC40 mkII sends its track faders as controller 7 on the channel of their
// track (1 to 8; the master fader is controller 14, which drives nothing) and its
// eight device knobs as controllers 16 to 23 on the channel of the selected track,
// so the knobs are taken on any channel: no other control uses those numbers.
static void decodeApc40(const ShortMessage &m) {
    if ((m.status & 0xF0) != controlChange) return;
    unsigned channel = m.status & 0x0F;  // 0 for MIDI channel 1
    if (m.data1 == 7 && channel < 8)
        storeValue(controllerValues.faders, channel, m.data2);
    else if (m.data1 >= 16 && m.data1 < 24)
        storeValue(controllerValues.dials, m.data1 - 16, m.data2);
}

// Both lines are written with a single call each, so that a line from the MIDI
// thread never interleaves with one from the main thread. Only the low 32 bits of
// the parameters carry anything: the message and a millisecond time stamp.
void PLATFORM_CALLBACK nanoKontrol2Proc(PlatformMidiHandle, unsigned message, uintptr_t,
                                        uintptr_t param1, uintptr_t param2) {
    if (message != PlatformMidiData) return;
    ShortMessage m = splitShortMessage((uint32_t)param1);
    // clang-format off
    logPrintf("KORG nanoKONTROL2: wMsg=MIM_DATA, dwParam1=%08x, byte=%02x %02x h_%01x l_%01x %02x, dwParam2=%08x\n",
              (unsigned)(uint32_t)param1, m.top, m.data2, m.data1 >> 4, m.data1 & 0x0F, m.status,
              (unsigned)(uint32_t)param2);
    // clang-format on
    decodeNanoKontrol2(m);
}

void PLATFORM_CALLBACK apc40Proc(PlatformMidiHandle, unsigned message, uintptr_t, uintptr_t param1,
                                 uintptr_t param2) {
    if (message != PlatformMidiData) return;
    ShortMessage m = splitShortMessage((uint32_t)param1);
    // clang-format off
    logPrintf("Akai APC40 mkII: wMsg=MIM_DATA, dwParam1=%08x, byte=%02x %02x h_%01x l_%01x %02x, dwParam2=%08x\n",
              (unsigned)(uint32_t)param1, m.top, m.data2, m.data1 >> 4, m.data1 & 0x0F, m.status,
              (unsigned)(uint32_t)param2);
    // clang-format on
    decodeApc40(m);
}
