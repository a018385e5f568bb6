// Linux MIDI devices through the ALSA sequencer. A device is a sequencer client, and
// its product name is the client's name: an input device is a client with ports to
// read from, an output device one with ports to write to. Opening an input device
// subscribes the demo to all its readable ports; one thread reads every event and
// hands each short message to the callback of the client that sent it. Without a
// sequencer (no /dev/snd) there is no MIDI device at all, silently.
#include "platform/linux/midi.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

struct SequencerDevice {
    int client;              // sequencer client number
    std::string name;        // the client's name, the device's product name
    std::vector<int> ports;  // its ports of the device's direction
};

// An opened input device: the events of its client go to its callback.
struct SequencerListener {
    int client;
    PlatformMidiInProc callback;
    std::chrono::steady_clock::time_point started;  // when its ports were subscribed
};

static const int maxListeners = 64;  // opened input devices; the sequencer has at most 192 clients

static struct {
    int tried;                            // 1 once the sequencer was opened or failed to
    snd_seq_t *sequencer;                 // null without a sequencer
    int inPort;                           // the demo's port that receives the devices' events
    int outPort;                          // the demo's port subscribed to the output devices
    std::vector<SequencerDevice> inputs;  // the devices as listed at the first call
    std::vector<SequencerDevice> outputs;
    // Written only by the main thread: an entry is filled before the count that makes
    // it visible to the reading thread is raised.
    SequencerListener listeners[maxListeners];
    std::atomic<int> listenerCount;
    int readerRunning;
} seq;

// A channel message's status byte: its kind in the high nibble, the channel (0 for
// MIDI channel 1) in the low one, whatever a software client put in the event.
static unsigned channelStatus(unsigned kind, unsigned channel) { return kind | (channel & 0x0F); }

// The packed message; a data byte has 7 bits on the wire.
static uint32_t packShortMessage(unsigned status, unsigned data1, unsigned data2) {
    return status | (data1 & 0x7F) << 8 | (data2 & 0x7F) << 16;
}

int packSequencerEvent(const snd_seq_event_t &event, uint32_t *message) {
    const snd_seq_ev_note_t &note = event.data.note;
    const snd_seq_ev_ctrl_t &control = event.data.control;
    unsigned value = (unsigned)control.value;
    switch (event.type) {
    case SND_SEQ_EVENT_NOTEOFF:
        *message = packShortMessage(channelStatus(0x80, note.channel), note.note, note.velocity);
        return 1;
    case SND_SEQ_EVENT_NOTEON:
        *message = packShortMessage(channelStatus(0x90, note.channel), note.note, note.velocity);
        return 1;
    case SND_SEQ_EVENT_KEYPRESS:
        *message = packShortMessage(channelStatus(0xA0, note.channel), note.note, note.velocity);
        return 1;
    case SND_SEQ_EVENT_CONTROLLER:
        *message = packShortMessage(channelStatus(0xB0, control.channel), control.param, value);
        return 1;
    case SND_SEQ_EVENT_PGMCHANGE:
        *message = packShortMessage(channelStatus(0xC0, control.channel), value, 0);
        return 1;
    case SND_SEQ_EVENT_CHANPRESS:
        *message = packShortMessage(channelStatus(0xD0, control.channel), value, 0);
        return 1;
    case SND_SEQ_EVENT_PITCHBEND: {
        // The sequencer centres the bend on 0 (-8192 to 8191); the wire centres it on
        // 8192 and sends it as two 7-bit bytes, the low one first.
        int wire = control.value + 8192;
        wire = wire < 0 ? 0 : wire > 16383 ? 16383 : wire;
        *message = packShortMessage(channelStatus(0xE0, control.channel), (unsigned)wire,
                                    (unsigned)wire >> 7);
        return 1;
    }
    // System common and real-time messages, which winmm also delivers as short messages.
    case SND_SEQ_EVENT_QFRAME: *message = packShortMessage(0xF1, value, 0); return 1;
    case SND_SEQ_EVENT_SONGPOS: *message = packShortMessage(0xF2, value, value >> 7); return 1;
    case SND_SEQ_EVENT_SONGSEL: *message = packShortMessage(0xF3, value, 0); return 1;
    case SND_SEQ_EVENT_TUNE_REQUEST: *message = 0xF6; return 1;
    case SND_SEQ_EVENT_CLOCK: *message = 0xF8; return 1;
    case SND_SEQ_EVENT_START: *message = 0xFA; return 1;
    case SND_SEQ_EVENT_CONTINUE: *message = 0xFB; return 1;
    case SND_SEQ_EVENT_STOP: *message = 0xFC; return 1;
    case SND_SEQ_EVENT_SENSING: *message = 0xFE; return 1;
    case SND_SEQ_EVENT_RESET: *message = 0xFF; return 1;
    default: return 0;
    }
}

// ALSA reports a missing /dev/snd on standard error; here that simply means no MIDI.
static void ignoreAlsaError(const char *, int, const char *, int, const char *, ...) {}

// Lists the clients (other than the system's and the demo's own) with exported MIDI
// ports that have every one of the capabilities, in the sequencer's order.
static std::vector<SequencerDevice> listDevices(unsigned capabilities) {
    std::vector<SequencerDevice> devices;
    snd_seq_client_info_t *client;
    snd_seq_port_info_t *port;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    int self = snd_seq_client_id(seq.sequencer);
    snd_seq_client_info_set_client(client, -1);
    while (snd_seq_query_next_client(seq.sequencer, client) >= 0) {
        int number = snd_seq_client_info_get_client(client);
        if (number == SND_SEQ_CLIENT_SYSTEM || number == self) continue;
        SequencerDevice device = {number, snd_seq_client_info_get_name(client), {}};
        snd_seq_port_info_set_client(port, number);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq.sequencer, port) >= 0) {
            unsigned caps = snd_seq_port_info_get_capability(port);
            if ((caps & capabilities) != capabilities || (caps & SND_SEQ_PORT_CAP_NO_EXPORT))
                continue;
            if (!(snd_seq_port_info_get_type(port) & SND_SEQ_PORT_TYPE_MIDI_GENERIC)) continue;
            device.ports.push_back(snd_seq_port_info_get_port(port));
        }
        if (!device.ports.empty()) devices.push_back(device);
    }
    return devices;
}

// Opens the sequencer and lists the devices once, at the first MIDI call.
static void openSequencer() {
    if (seq.tried) return;
    seq.tried = 1;
    snd_lib_error_set_handler(ignoreAlsaError);
    int result = snd_seq_open(&seq.sequencer, "default", SND_SEQ_OPEN_DUPLEX, 0);
    snd_lib_error_set_handler(nullptr);
    if (result < 0) {
        seq.sequencer = nullptr;
        return;
    }
    snd_seq_set_client_name(seq.sequencer, "Lumenfalls");
    seq.inPort =
        snd_seq_create_simple_port(seq.sequencer, "Lumenfalls MIDI in", SND_SEQ_PORT_CAP_WRITE,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    seq.outPort =
        snd_seq_create_simple_port(seq.sequencer, "Lumenfalls MIDI out", SND_SEQ_PORT_CAP_READ,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    seq.inputs = listDevices(SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ);
    seq.outputs = listDevices(SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE);
}

// The reading thread: blocks for each event and hands every short message to the
// callback of the client that sent it, with the milliseconds since that client's
// device was started. It runs until the process ends.
static void readEvents() {
    for (;;) {
        snd_seq_event_t *event = nullptr;
        int result = snd_seq_event_input(seq.sequencer, &event);
        if (result == -ENOSPC || result == -EAGAIN || result == -EINTR) continue;  // overrun: go on
        if (result < 0) return;
        uint32_t message;
        if (!event || !packSequencerEvent(*event, &message)) continue;
        int count = seq.listenerCount.load(std::memory_order_acquire);
        for (int k = 0; k < count; k++) {
            const SequencerListener &listener = seq.listeners[k];
            if (listener.client != event->source.client) continue;
            auto elapsed = std::chrono::steady_clock::now() - listener.started;
            uint32_t milliseconds =
                (uint32_t)std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
            listener.callback((PlatformMidiHandle)&listener, PlatformMidiData, 0, message,
                              milliseconds);
        }
    }
}

static int copyName(const std::vector<SequencerDevice> &devices, int index, char *name,
                    int nameSize) {
    if (index < 0 || index >= (int)devices.size()) return 1;
    snprintf(name, nameSize, "%s", devices[index].name.c_str());
    return 0;
}

int platformMidiInCount() {
    openSequencer();
    return (int)seq.inputs.size();
}

int platformMidiInName(int index, char *name, int nameSize) {
    openSequencer();
    return copyName(seq.inputs, index, name, nameSize);
}

int platformMidiInOpen(int index, PlatformMidiInProc callback) {
    openSequencer();
    int count = seq.listenerCount.load(std::memory_order_relaxed);
    if (index < 0 || index >= (int)seq.inputs.size() || count == maxListeners) return 1;
    const SequencerDevice &device = seq.inputs[index];
    // Listening before subscribing, so that the first event already finds its callback.
    seq.listeners[count] = {device.client, callback, std::chrono::steady_clock::now()};
    seq.listenerCount.store(count + 1, std::memory_order_release);
    int subscribed = 0;
    for (int port : device.ports)
        subscribed += snd_seq_connect_from(seq.sequencer, seq.inPort, device.client, port) == 0;
    if (!seq.readerRunning) {
        seq.readerRunning = 1;
        std::thread(readEvents).detach();
    }
    return subscribed > 0 ? 0 : 1;
}

int platformMidiOutCount() {
    openSequencer();
    return (int)seq.outputs.size();
}

int platformMidiOutName(int index, char *name, int nameSize) {
    openSequencer();
    return copyName(seq.outputs, index, name, nameSize);
}

// Nothing is ever sent; the subscription only holds the device as opened.
int platformMidiOutOpen(int index, PlatformMidiHandle *device) {
    openSequencer();
    if (index < 0 || index >= (int)seq.outputs.size()) return 1;
    const SequencerDevice &output = seq.outputs[index];
    int subscribed = 0;
    for (int port : output.ports)
        subscribed += snd_seq_connect_to(seq.sequencer, seq.outPort, output.client, port) == 0;
    if (subscribed == 0) return 1;
    *device = (PlatformMidiHandle)&output;
    return 0;
}
