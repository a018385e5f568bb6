// The MIDI controllers against the fake system: which devices are opened for a list
// of names, the log line of each short message, the messages that are not logged,
// and the faders and knobs that the messages drive.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "midi/controllers.h"
#include "platform/fake/fake.h"

namespace {

// The callbacks' messages besides MIM_DATA, as winmm numbers them.
const unsigned midiOpen = 0x3C1, midiClose = 0x3C2, midiLongData = 0x3C4, midiError = 0x3C5,
               midiLongError = 0x3C6, midiMoreData = 0x3CC;

void resetControllerValues(uint8_t value) {
    for (int k = 0; k < 8; k++) {
        controllerValues.faders[k] = value;
        controllerValues.dials[k] = value;
    }
}

class MidiTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetFakePlatform();
        midiInCount = midiOutCount = 0;
        apcMidiOut = nanoMidiOut = nullptr;
    }
    void TearDown() override { resetControllerValues(0); }
};

// ---- Opening ----------------------------------------------------------------------

struct OpenCase {
    const char *name;
    std::vector<std::string> inputs, outputs;  // the system's device names, in its order
    std::map<int, char> opened;  // input index -> 'A' (apc40Proc) or 'N' (nanoKontrol2Proc)
    std::vector<int> outOpened;  // output indices, in the order opened
    int apcOut, nanoOut;         // output index held in apcMidiOut / nanoMidiOut, -1 for none
    int outCount;                // midiOutCount afterwards
};

class MidiOpenTest : public MidiTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(MidiOpenTest, OpensExactlyTheDevicesOfTheTwoNames) {
    const OpenCase &test = GetParam();
    fakePlatform.midiInNames = test.inputs;
    fakePlatform.midiOutNames = test.outputs;
    testing::internal::CaptureStdout();
    openMidiControllers();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    std::map<int, char> opened;
    for (const auto &entry : fakePlatform.midiInCallbacks) {
        ASSERT_TRUE(entry.second == apc40Proc || entry.second == nanoKontrol2Proc);
        opened[entry.first] = entry.second == apc40Proc ? 'A' : 'N';
    }
    EXPECT_EQ(opened, test.opened);
    EXPECT_EQ(fakePlatform.midiOutOpened, test.outOpened);
    // The fake's handle for output index i is i + 1.
    EXPECT_EQ((uintptr_t)apcMidiOut, (uintptr_t)(test.apcOut + 1));
    EXPECT_EQ((uintptr_t)nanoMidiOut, (uintptr_t)(test.nanoOut + 1));
    EXPECT_EQ(midiInCount, (int)test.inputs.size());
    EXPECT_EQ(midiOutCount, test.outCount);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Midi, MidiOpenTest,
    ::testing::Values(
        OpenCase{"bothAmongOthers",
                 {"Midi Through Port-0", "nanoKONTROL2", "APC40 mkII"},
                 {"APC40 mkII", "Midi Through Port-0", "nanoKONTROL2"},
                 {{1, 'N'}, {2, 'A'}}, {0, 2}, 0, 2, 3},
        OpenCase{"namesThatDifferInOneCharacterOrCarryAPort",
                 {"nanokontrol2", "nanoKONTROL2 ", "nanoKONTROL", "2- nanoKONTROL2",
                  "nanoKONTROL2 MIDI 1", "APC40 MkII", "APC40mkII", "APC40 mkII 1", "APC40 mkI"},
                 {"nanoKONTROL2 MIDI 1", "APC40 MkII", "APC40 mkII 1"},
                 {}, {}, -1, -1, 3},
        OpenCase{"severalOfOneNameAllOpened",
                 {"nanoKONTROL2", "APC40 mkII", "nanoKONTROL2", "APC40 mkII"},
                 {"nanoKONTROL2", "nanoKONTROL2"},
                 {{0, 'N'}, {1, 'A'}, {2, 'N'}, {3, 'A'}}, {0, 1}, -1, 1, 2},
        OpenCase{"matchingOutputsButNoInputDevice",
                 {}, {"nanoKONTROL2", "APC40 mkII"}, {}, {}, -1, -1, 0},
        OpenCase{"inputsWithoutOutputs", {"APC40 mkII"}, {}, {{0, 'A'}}, {}, -1, -1, 0},
        OpenCase{"outputsAreOpenedEvenWithoutAMatchingInput",
                 {"Midi Through Port-0"}, {"APC40 mkII"}, {}, {0}, 0, -1, 1}),
    [](const ::testing::TestParamInfo<OpenCase> &param) { return param.param.name; });
// clang-format on

// ---- Log lines --------------------------------------------------------------------

struct LogCase {
    const char *name;
    PlatformMidiInProc proc;
    uint32_t param1;  // the packed short message
    uint32_t param2;  // milliseconds since the device was started
    const char *line;
};

class MidiLogTest : public MidiTest, public ::testing::WithParamInterface<LogCase> {};

TEST_P(MidiLogTest, LogsTheMessageAsOneLine) {
    const LogCase &test = GetParam();
    testing::internal::CaptureStdout();
    test.proc(nullptr, PlatformMidiData, 0, test.param1, test.param2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), test.line);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Midi, MidiLogTest,
    ::testing::Values(
        LogCase{"nanoControlChange", nanoKontrol2Proc, 0x004010b0, 0x1234,
                "KORG nanoKONTROL2: wMsg=MIM_DATA, dwParam1=004010b0, byte=00 40 h_1 l_0 b0, dwParam2=00001234\n"},
        LogCase{"apcControlChange", apc40Proc, 0x004010b0, 0x1234,
                "Akai APC40 mkII: wMsg=MIM_DATA, dwParam1=004010b0, byte=00 40 h_1 l_0 b0, dwParam2=00001234\n"},
        LogCase{"apcNoteOnChannel9", apc40Proc, 0x007f5298, 0x0000abcd,
                "Akai APC40 mkII: wMsg=MIM_DATA, dwParam1=007f5298, byte=00 7f h_5 l_2 98, dwParam2=0000abcd\n"},
        LogCase{"nanoNoteOffVelocityZero", nanoKontrol2Proc, 0x00002a80, 0,
                "KORG nanoKONTROL2: wMsg=MIM_DATA, dwParam1=00002a80, byte=00 00 h_2 l_a 80, dwParam2=00000000\n"},
        LogCase{"nanoPitchBendCentreChannel16", nanoKontrol2Proc, 0x004000ef, 0xffffffff,
                "KORG nanoKONTROL2: wMsg=MIM_DATA, dwParam1=004000ef, byte=00 40 h_0 l_0 ef, dwParam2=ffffffff\n"},
        LogCase{"apcProgramChange", apc40Proc, 0x00007fc3, 0x10,
                "Akai APC40 mkII: wMsg=MIM_DATA, dwParam1=00007fc3, byte=00 00 h_7 l_f c3, dwParam2=00000010\n"},
        LogCase{"apcClock", apc40Proc, 0x000000f8, 0x7fffffff,
                "Akai APC40 mkII: wMsg=MIM_DATA, dwParam1=000000f8, byte=00 00 h_0 l_0 f8, dwParam2=7fffffff\n"},
        LogCase{"nanoTopByteSet", nanoKontrol2Proc, 0xdeadbeef, 0x00010000,
                "KORG nanoKONTROL2: wMsg=MIM_DATA, dwParam1=deadbeef, byte=de ad h_b l_e ef, dwParam2=00010000\n"}),
    [](const ::testing::TestParamInfo<LogCase> &param) { return param.param.name; });
// clang-format on

// Every other message the system sends (open, close, long data, errors) leaves no
// line and drives nothing, even with a fader's control change in param1.
TEST_F(MidiTest, MessagesOtherThanShortDataAreIgnored) {
    resetControllerValues(99);
    testing::internal::CaptureStdout();
    for (PlatformMidiInProc proc : {nanoKontrol2Proc, apc40Proc})
        for (unsigned message : {midiOpen, midiClose, midiLongData, midiError, midiLongError,
                                 midiMoreData, 0u, PlatformMidiData + 1u})
            proc(nullptr, message, 0, 0x007f00b0, 0x1234);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(controllerValues.faders[k], 99) << k;
        EXPECT_EQ(controllerValues.dials[k], 99) << k;
    }
}

// ---- Faders and knobs -------------------------------------------------------------

struct DecodeCase {
    const char *name;
    PlatformMidiInProc proc;
    uint32_t param1;  // the packed short message
    int fader;        // the fader it sets, -1 for none
    int dial;         // the dial it sets, -1 for none
    int value;        // the value set
};

class MidiDecodeTest : public MidiTest, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(MidiDecodeTest, SetsOnlyItsFaderOrDial) {
    const DecodeCase &test = GetParam();
    resetControllerValues(99);
    testing::internal::CaptureStdout();
    test.proc(nullptr, PlatformMidiData, 0, test.param1, 0);
    testing::internal::GetCapturedStdout();
    for (int k = 0; k < 8; k++) {
        EXPECT_EQ(controllerValues.faders[k], k == test.fader ? test.value : 99) << "fader " << k;
        EXPECT_EQ(controllerValues.dials[k], k == test.dial ? test.value : 99) << "dial " << k;
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Midi, MidiDecodeTest,
    ::testing::Values(
        // nanoKONTROL2: faders are controllers 0 to 7, knobs 16 to 23, on any channel.
        DecodeCase{"nanoFirstFader", nanoKontrol2Proc, 0x007f00b0, 0, -1, 127},
        DecodeCase{"nanoLastFaderAtZero", nanoKontrol2Proc, 0x000007b0, 7, -1, 0},
        DecodeCase{"nanoFirstKnob", nanoKontrol2Proc, 0x004010b0, -1, 0, 64},
        DecodeCase{"nanoLastKnobOnChannel16", nanoKontrol2Proc, 0x000117bf, -1, 7, 1},
        DecodeCase{"nanoController8", nanoKontrol2Proc, 0x004008b0, -1, -1, 0},
        DecodeCase{"nanoController15", nanoKontrol2Proc, 0x00400fb0, -1, -1, 0},
        DecodeCase{"nanoController24", nanoKontrol2Proc, 0x004018b0, -1, -1, 0},
        DecodeCase{"nanoSoloButton", nanoKontrol2Proc, 0x007f20b0, -1, -1, 0},
        DecodeCase{"nanoNoteOnOfFaderNumber", nanoKontrol2Proc, 0x00640090, -1, -1, 0},
        DecodeCase{"nanoPolyPressureOfKnobNumber", nanoKontrol2Proc, 0x006410a0, -1, -1, 0},
        // APC40 mkII: track faders are controller 7 on channels 1 to 8, device knobs
        // controllers 16 to 23.
        DecodeCase{"apcTrack1Fader", apc40Proc, 0x005507b0, 0, -1, 0x55},
        DecodeCase{"apcTrack8Fader", apc40Proc, 0x007f07b7, 7, -1, 127},
        DecodeCase{"apcController7OnChannel9", apc40Proc, 0x007f07b8, -1, -1, 0},
        DecodeCase{"apcMasterFader", apc40Proc, 0x007f0eb0, -1, -1, 0},
        DecodeCase{"apcFirstDeviceKnob", apc40Proc, 0x002010b0, -1, 0, 0x20},
        DecodeCase{"apcLastDeviceKnobOnTrack3", apc40Proc, 0x003017b2, -1, 7, 0x30},
        DecodeCase{"apcTrackKnob", apc40Proc, 0x007f30b0, -1, -1, 0},
        DecodeCase{"apcController0", apc40Proc, 0x007f00b0, -1, -1, 0},
        DecodeCase{"apcNoteOnOfFaderNumber", apc40Proc, 0x007f0790, -1, -1, 0},
        DecodeCase{"apcPitchBend", apc40Proc, 0x007f10e0, -1, -1, 0}),
    [](const ::testing::TestParamInfo<DecodeCase> &param) { return param.param.name; });
// clang-format on

}  // namespace
