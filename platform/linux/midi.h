// The Linux MIDI backend's translation of sequencer events into the packed short
// messages that the demo's callbacks receive, apart so that it can be tested
// without a sequencer.
#pragma once

#include <alsa/asoundlib.h>

#include <cstdint>

// Packs a short-message event as status | data1 << 8 | data2 << 16, the bytes the
// device sent: 1 and *message set, or 0 for events that are no short message
// (system exclusive, the sequencer's own events), which are not delivered.
int packSequencerEvent(const snd_seq_event_t &event, uint32_t *message);
