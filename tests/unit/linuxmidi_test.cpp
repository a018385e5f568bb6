// The Linux MIDI backend without a sequencer: the packing of sequencer events into
// short messages, and a machine without /dev/snd, which has no MIDI device.
#include <gtest/gtest.h>
#include <unistd.h>

#include "midi/controllers.h"
#include "platform/linux/midi.h"

namespace {

// Zero-initialises the whole event, so every field the packer might read is zero unless a helper
// sets it. Clock and active-sensing cases use the result as it is.
snd_seq_event_t event(unsigned char type) {
    snd_seq_event_t e = {};
    e.type = type;
    return e;
}

// The casts wrap values above 255 but keep 17, 200 and 255 as they are, so the masking case
// reaches the packer out of range. Channel 17 & 0xf gives status 0x91, note 200 & 0x7f gives 0x48,
// and velocity 255 gives 0x7f: 0x007f4891.
snd_seq_event_t noteEvent(unsigned char type, int channel, int note, int velocity) {
    snd_seq_event_t e = event(type);
    e.data.note.channel = (unsigned char)channel;
    e.data.note.note = (unsigned char)note;
    e.data.note.velocity = (unsigned char)velocity;
    return e;
}

// Value stays a signed int, so pitch bends below the centre and past the 14-bit range can be
// given. Bend 0 becomes 8192 = 0x2000, split into low 7 bits 0x00 and high 7 bits 0x40, giving
// 0x004000e0. Song position 300 splits into 44 (0x2c) and 2, giving 0x00022cf2.
snd_seq_event_t controlEvent(unsigned char type, int channel, unsigned param, int value) {
    snd_seq_event_t e = event(type);
    e.data.control.channel = (unsigned char)channel;
    e.data.control.param = param;
    e.data.control.value = value;
    return e;
}

struct PackCase {
    const char *name;
    snd_seq_event_t event;
    uint32_t message;  // status | data1 << 8 | data2 << 16
};

class MidiPackingTest : public ::testing::TestWithParam<PackCase> {};

TEST_P(MidiPackingTest, PacksStatusWithChannelAndDataBytes) {
    // The preset value makes any byte the packer leaves unwritten show up as a mismatch.
    uint32_t message = 0xdeadbeef;
    // A return of 1 means one short message was delivered; the assertion stops the test before
    // comparing a message that was never packed.
    ASSERT_EQ(packSequencerEvent(GetParam().event, &message), 1);
    EXPECT_EQ(message, GetParam().message) << std::hex << message;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Midi, MidiPackingTest,
    ::testing::Values(
        PackCase{"noteOn", noteEvent(SND_SEQ_EVENT_NOTEON, 0, 60, 100), 0x00643c90},
        PackCase{"noteOnVelocityZero", noteEvent(SND_SEQ_EVENT_NOTEON, 4, 60, 0), 0x00003c94},
        PackCase{"noteOffChannel16", noteEvent(SND_SEQ_EVENT_NOTEOFF, 15, 60, 64), 0x00403c8f},
        PackCase{"polyPressure", noteEvent(SND_SEQ_EVENT_KEYPRESS, 2, 1, 2), 0x000201a2},
        PackCase{"controlChange", controlEvent(SND_SEQ_EVENT_CONTROLLER, 0, 0x10, 0x40), 0x004010b0},
        PackCase{"controlChangeTrack8", controlEvent(SND_SEQ_EVENT_CONTROLLER, 7, 7, 127), 0x007f07b7},
        PackCase{"programChange", controlEvent(SND_SEQ_EVENT_PGMCHANGE, 9, 0, 5), 0x000005c9},
        PackCase{"channelPressure", controlEvent(SND_SEQ_EVENT_CHANPRESS, 3, 0, 127), 0x00007fd3},
        PackCase{"pitchBendCentre", controlEvent(SND_SEQ_EVENT_PITCHBEND, 0, 0, 0), 0x004000e0},
        PackCase{"pitchBendLowest", controlEvent(SND_SEQ_EVENT_PITCHBEND, 1, 0, -8192), 0x000000e1},
        PackCase{"pitchBendHighest", controlEvent(SND_SEQ_EVENT_PITCHBEND, 0, 0, 8191), 0x007f7fe0},
        PackCase{"pitchBendOneAboveCentre", controlEvent(SND_SEQ_EVENT_PITCHBEND, 0, 0, 1), 0x004001e0},
        PackCase{"pitchBendBeyondRange", controlEvent(SND_SEQ_EVENT_PITCHBEND, 0, 0, 20000), 0x007f7fe0},
        PackCase{"songPosition", controlEvent(SND_SEQ_EVENT_SONGPOS, 0, 0, 300), 0x00022cf2},
        PackCase{"clock", event(SND_SEQ_EVENT_CLOCK), 0x000000f8},
        PackCase{"activeSensing", event(SND_SEQ_EVENT_SENSING), 0x000000fe},
        // A software client's out-of-range fields keep to the wire's 4 and 7 bits.
        PackCase{"channelAndDataMasked", noteEvent(SND_SEQ_EVENT_NOTEON, 17, 200, 255), 0x007f4891}),
    [](const ::testing::TestParamInfo<PackCase> &param) { return param.param.name; });
// clang-format on

TEST(MidiPacking, EventsThatAreNoShortMessageAreNotDelivered) {
    // Each type gets control fields that would pack as a control change on controller 7. Only the
    // event type can therefore make the packer refuse it.
    for (unsigned char type : {SND_SEQ_EVENT_SYSEX, SND_SEQ_EVENT_NOTE, SND_SEQ_EVENT_CONTROL14,
                               SND_SEQ_EVENT_PORT_SUBSCRIBED, SND_SEQ_EVENT_CLIENT_START,
                               SND_SEQ_EVENT_TEMPO, SND_SEQ_EVENT_ECHO}) {
        // The unchanged sentinel proves a refused event leaves the output untouched.
        uint32_t message = 0xdeadbeef;
        snd_seq_event_t e = controlEvent(type, 0, 7, 64);
        EXPECT_EQ(packSequencerEvent(e, &message), 0) << (int)type;
        EXPECT_EQ(message, 0xdeadbeefu) << (int)type;
    }
}

// These machines have no /dev/snd: the sequencer does not open, and the demo sees no
// device, opens nothing and writes nothing, on standard output or standard error.
TEST(MidiWithoutSequencer, HasNoDeviceAndStaysSilent) {
    // With a sequencer present, the counts and opens would depend on the machine's hardware.
    if (access("/dev/snd/seq", F_OK) == 0) GTEST_SKIP() << "this machine has a sequencer";
    // Both streams are captured before any MIDI call, so a diagnostic from any of them fails the
    // test.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    openMidiControllers();
    int inputs = platformMidiInCount(), outputs = platformMidiOutCount();
    // Index 0 is opened even though the count is zero; a nonzero return is the expected failure.
    int inOpen = platformMidiInOpen(0, nanoKontrol2Proc);
    PlatformMidiHandle device = nullptr;
    int outOpen = platformMidiOutOpen(0, &device);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(inputs, 0);
    EXPECT_EQ(outputs, 0);
    // The controllers' own input count and both output handles must stay empty as well.
    EXPECT_EQ(midiInCount, 0);
    EXPECT_NE(inOpen, 0);
    EXPECT_NE(outOpen, 0);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(apcMidiOut, nullptr);
    EXPECT_EQ(nanoMidiOut, nullptr);
}

}  // namespace
