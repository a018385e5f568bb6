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

int platformMidiInOpen(int index, PlatformMidiCallback callback) {
    fakePlatform.midiInCallbacks[index] = callback;
    return 0;
}

int platformMidiOutCount() { return (int)fakePlatform.midiOutNames.size(); }

int platformMidiOutName(int index, char *name, int nameSize) {
    return copyName(fakePlatform.midiOutNames, index, name, nameSize);
}

int platformMidiOutOpen(int index) {
    fakePlatform.midiOutOpened.push_back(index);
    return 0;
}
