// Headless MIDI: no devices at all.
#include "platform/platform.h"

// No devices: the counts are zero, and every name and open call returns 1, as the fake does for an
// unknown index.
int platformMidiInCount() { return 0; }
int platformMidiInName(int, char *, int) { return 1; }
int platformMidiInOpen(int, PlatformMidiInProc) { return 1; }
int platformMidiOutCount() { return 0; }
int platformMidiOutName(int, char *, int) { return 1; }
int platformMidiOutOpen(int, PlatformMidiHandle *) { return 1; }
