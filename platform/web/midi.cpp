// Web MIDI devices. The browser asks the visitor before a page may use them, so the page
// asks only when the visitor wants controllers: the settings window gains a "MIDI
// controllers" check box (off, or on where the permission is already granted), and access
// is asked for inside the click on "Offend!" when it is checked. The devices are those the
// browser lists once loading asks for them. A browser without Web MIDI, an unchecked box, a
// refused permission or an answer still pending counts no device. Each message from an
// opened input is packed into the short-message form and handed to its callback at once,
// from the browser's event, as the system's MIDI thread does on the desktop.
#include <emscripten.h>

#include <vector>

#include "platform/platform.h"
#include "platform/web/backend.h"

// clang-format off
EM_JS(void, webMidiListenForStart, (), {
    const midi = lumenfalls.midi = lumenfalls.midi || {};
    // Once the program has ended, no message reaches it.
    lumenfalls.page.onEnd(() => (midi.inputs || []).forEach(input => input.onmidimessage = null));
    addEventListener('lumenfalls-form', event => {
        if (!navigator.requestMIDIAccess) return;
        const control = document.createElement('label');
        control.id = 'midi-controllers';
        const box = midi.box = document.createElement('input');
        box.type = 'checkbox';
        control.append(box, 'MIDI controllers');
        const before = event.detail.before;
        control.style.left = '10px';
        control.style.top = '160px';
        control.style.width = (before.offsetLeft - 20) + 'px';
        event.detail.client.insertBefore(control, before);
        if (navigator.permissions && navigator.permissions.query)
            navigator.permissions.query({name: 'midi'}).then(status => {
                if (status.state === 'granted') box.checked = true;
            }, () => {});
    });
    addEventListener('lumenfalls-start', () => {
        if (midi.asked || !midi.box || !midi.box.checked) return;
        midi.asked = true;
        navigator.requestMIDIAccess().then(access => midi.access = access, () => {});
    });
});
// clang-format on

// The devices as listed at the first question, inputs (1) or outputs (0), kept from then on.
// clang-format off
EM_JS(int, webMidiCount, (int inputs), {
    const midi = lumenfalls.midi = lumenfalls.midi || {};
    if (!midi.inputs) {
        midi.inputs = midi.access ? Array.from(midi.access.inputs.values()) : [];
        midi.outputs = midi.access ? Array.from(midi.access.outputs.values()) : [];
    }
    return (inputs ? midi.inputs : midi.outputs).length;
});
// clang-format on

// clang-format off
EM_JS(int, webMidiName, (int inputs, int index, char *name, int nameSize), {
    webMidiCount(inputs);
    const device = (inputs ? lumenfalls.midi.inputs : lumenfalls.midi.outputs)[index];
    if (!device) return 1;
    stringToUTF8(device.name || "", name, nameSize);
    return 0;
});
// clang-format on

// Short messages as status | data1 << 8 | data2 << 16 with the milliseconds since the
// device was opened; system exclusive messages are no short messages and are dropped.
// clang-format off
EM_JS(int, webMidiOpenInput, (int index, int slot), {
    webMidiCount(1);
    const input = lumenfalls.midi.inputs[index];
    if (!input) return 1;
    const opened = performance.now();
    input.onmidimessage = event => {
        const data = event.data;
        if (!data.length || data[0] < 0x80 || data[0] === 0xF0 || data[0] === 0xF7) return;
        const message = data[0] | (data.length > 1 ? data[1] & 0x7F : 0) << 8 |
                        (data.length > 2 ? data[2] & 0x7F : 0) << 16;
        const milliseconds = Math.max(0, Math.floor(event.timeStamp - opened));
        _webMidiDeliver(slot, message, milliseconds >>> 0);
    };
    if (input.open) input.open().catch(() => {});
    return 0;
});
// clang-format on

// clang-format off
EM_JS(int, webMidiOpenOutput, (int index), {
    webMidiCount(0);
    const output = lumenfalls.midi.outputs[index];
    if (!output) return 1;
    if (output.open) output.open().catch(() => {});
    return 0;
});
// clang-format on

// The opened inputs; a device handle is the address of its entry.
struct WebMidiInput {
    PlatformMidiInProc callback;
};
static std::vector<WebMidiInput> openedInputs;

// Called by the page for each short message of opened input slot.
extern "C" EMSCRIPTEN_KEEPALIVE void webMidiDeliver(int slot, uint32_t message,
                                                    uint32_t milliseconds) {
    if (slot < 0 || slot >= (int)openedInputs.size()) return;
    WebMidiInput &input = openedInputs[slot];
    input.callback((PlatformMidiHandle)&input, PlatformMidiData, 0, message, milliseconds);
}

int platformMidiInCount() { return webMidiCount(1); }

int platformMidiInName(int index, char *name, int nameSize) {
    return webMidiName(1, index, name, nameSize);
}

int platformMidiInOpen(int index, PlatformMidiInProc callback) {
    // Room for every input, so that an entry's address stays while the page runs.
    openedInputs.reserve(webMidiCount(1));
    if (index < 0 || index >= webMidiCount(1) || openedInputs.size() == openedInputs.capacity())
        return 1;
    openedInputs.push_back({callback});
    if (webMidiOpenInput(index, (int)openedInputs.size() - 1) == 0) return 0;
    openedInputs.pop_back();
    return 1;
}

int platformMidiOutCount() { return webMidiCount(0); }

int platformMidiOutName(int index, char *name, int nameSize) {
    return webMidiName(0, index, name, nameSize);
}

// Nothing is ever sent; the handle only marks the device as opened.
int platformMidiOutOpen(int index, PlatformMidiHandle *device) {
    static char outputHandles[64];
    if (index < 0 || index >= 64 || webMidiOpenOutput(index) != 0) return 1;
    *device = (PlatformMidiHandle)&outputHandles[index];
    return 0;
}
