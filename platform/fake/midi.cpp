// Fake MIDI devices: named by the test; a test calls the recorded callbacks itself.
#include <cstdio>

#include "platform/fake/fake.h"

static int copyName(const std::vector<std::string> &names, int index, char *name, int nameSize) {
    if (index < 0 || index >= (int)names.size()) return 1;
    snprintf(name, nameSize, "%s", names[index].c_str());
    return 0;
}

int platformMidiInCount() { return (int)fakePlatform.midiInNames.size(); }

int platformMidiInName(int index, char *name, int nameSize) {
    return copyName(fakePlatform.midiInNames, index, name, nameSize);
}

int platformMidiInOpen(int index, PlatformMidiInProc callback) {
    fakePlatform.midiInCallbacks[index] = callback;
    return 0;
}

int platformMidiOutCount() { return (int)fakePlatform.midiOutNames.size(); }

int platformMidiOutName(int index, char *name, int nameSize) {
    return copyName(fakePlatform.midiOutNames, index, name, nameSize);
}

// Output device index becomes the handle index + 1, so a test can tell which
// device a handle names and a null handle means none was opened.
int platformMidiOutOpen(int index, PlatformMidiHandle *device) {
    fakePlatform.midiOutOpened.push_back(index);
    *device = reinterpret_cast<PlatformMidiHandle>((uintptr_t)index + 1);
    return 0;
}
