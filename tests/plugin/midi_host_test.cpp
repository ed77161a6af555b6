/*
 * Drives a unit through its MIDI input and its host messages and checks what it plays, stores and
 * reports. MIDI goes in through Send, which queues one event and then processes a block so that it
 * takes effect. Messages to the host are seen only after Record has installed a callback, so a
 * test can also check the unit without a host.
 */
#include "base/memory_stream.h"
#include "plugin/midi_names.h"
#include "plugin_x_fixture.h"

namespace {

using sw::test::TGainUnit;

// A unit that counts the notes it is given.
class TNoteUnit : public TGainUnit {
public:
    std::vector<int16_t> NotesOn;
    std::vector<int16_t> NotesOff;

protected:
    void NoteOn(const TPluginMidiEvent& Event) override { NotesOn.push_back(Event.Data1); }
    void NoteOff(const TPluginMidiEvent& Event) override { NotesOff.push_back(Event.Data1); }
};

// The parts of a host callback that the tests compare; the other arguments are dropped.
struct SentMessage {
    int32_t Code;
    int32_t Int1;
    double Value2;
};

class MidiHostTest : public PluginXTest {
protected:
    // At 44100 Hz a block is 44 frames, which is the length Send processes; another rate would
    // make the unit refuse those blocks.
    MidiHostTest() { unit.SetSampleRate(44100, -1); }

    // Applies Event at the start of the next block.
    void Send(int16_t Status, int16_t Data1, int16_t Data2) {
        unit.ProcessMidiEvents({Status, Data1, Data2, 0});
        std::vector<float> block = Block(44);
        // The size counts values, not frames: 44 stereo frames are 88 floats.
        unit.ProcessBuffer(block.data(), 88);
    }

    void Record() {
        unit.HostCallback = [this](TDSPPLuginX*, int32_t Code, THostText, int32_t Int1, int32_t, double,
                                   double Value2) {
            sent.push_back({Code, Int1, Value2});
        };
    }

    // The default controller map takes the named controllers: the names come first.
    bool namesReady = (InitXsMidi(), true);
    // Must stay below namesReady, since members are initialised in the order of their declaration
    // and the unit would otherwise be built before the names exist.
    TNoteUnit unit;
    std::vector<SentMessage> sent;
};

TEST_F(MidiHostTest, ANoteOnWithoutVelocityIsANoteOff) {
    Send(144, 60, 100);
    // Status 144 is a note-on for the first channel; with velocity 0 it must reach NoteOff and
    // leave NotesOn at one entry.
    Send(144, 60, 0);
    EXPECT_EQ(unit.NotesOn, std::vector<int16_t>{60});
    EXPECT_EQ(unit.NotesOff, std::vector<int16_t>{60});
}

TEST_F(MidiHostTest, ControllersDriveBalancePitchBendAndPrograms) {
    // Controller 8 is balance. The value 64 lies just above the middle of 0 to 127, so the right
    // side comes out slightly over 1: 2 * 64 / 127 = 1.00787.
    Send(176, 8, 64);
    EXPECT_NEAR(unit.MidiState.BalanceL, 0.99803, 1e-5);
    EXPECT_NEAR(unit.MidiState.BalanceR, 1.00787, 1e-5);

    ASSERT_EQ(unit.MidiState.BendRange, 2.0);
    // The whole signed bend travels in Data2 here, not a 7-bit data byte: 8191 is the full upward
    // bend and gives the range of 2, and 0 is the rest position.
    Send(224, 0, 8191);
    EXPECT_DOUBLE_EQ(unit.BendFactor, 2.0);
    Send(224, 0, 0);
    EXPECT_NEAR(unit.BendFactor, 0.0, 1e-3);

    Send(176, 118, 5);
    EXPECT_EQ(unit.CurrentProgram(), 5);
    // A program change carries its program number in Data2 as well, with Data1 left at 0.
    Send(192, 0, 130);
    EXPECT_EQ(unit.CurrentProgram(), 5) << "a program beyond the programs is ignored";
    Send(192, 0, 7);
    EXPECT_EQ(unit.CurrentProgram(), 7);
}

TEST_F(MidiHostTest, HostMessagesWithoutTheirArgumentDoNothing) {
    Record();
    for (const int32_t code : {2052, 2053, 2066, 2067, 2068, 2069}) {
        // Each code still answers 1 when its argument is empty, so a host cannot tell from the
        // result that nothing was done.
        EXPECT_EQ(unit.HandleHostMessage(code, {}, 0, 0, 0, 0), 1) << code;
    }
    EXPECT_TRUE(sent.empty());
    std::string name;
    unit.HandleHostMessage(2066, &name, 0, 0, 0, 0);
    EXPECT_EQ(name, unit.BankName);
}

TEST_F(MidiHostTest, TheStateTravelsThroughHostMessages) {
    unit.SetParamNormalized(TDSPPLuginX::kParamPan, 0.25f);
    unit.StayOnTop = 1;
    TMemoryStream stream;
    unit.HandleHostMessage(2052, &stream, 0, 0, 0, 0);
    // Saving leaves the stream behind the written data, so it is rewound before the other unit
    // loads it.
    stream.SetPosition(0);
    TNoteUnit other;
    other.HandleHostMessage(2053, &stream, 0, 0, 0, 0);
    // Loading must consume exactly what saving wrote; a field added to only one of the two shows
    // up here.
    EXPECT_EQ(stream.Position(), stream.Size());
    EXPECT_EQ(other.StayOnTop, 1);
    EXPECT_EQ(other.GetParamNormalized(TDSPPLuginX::kParamPan), 0.25f);
}

TEST_F(MidiHostTest, AnEditorChangeIsToldToTheHostOnlyWhenThereIsOne) {
    // No callback is installed yet, so this covers the path without a host: the value is stored
    // all the same.
    unit.SetParamFromGUI(TDSPPLuginX::kParamPan, 0.75f);
    EXPECT_EQ(unit.GetParamNormalized(TDSPPLuginX::kParamPan), 0.75f);
    Record();
    unit.SetParamFromGUI(TDSPPLuginX::kParamPan, 0.5f);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Code, 2070);
    EXPECT_EQ(sent[0].Value2, TDSPPLuginX::kParamPan);
    sent.clear();
    // Message 2071 comes back out to the host as 2070 with its Int1 kept.
    unit.HandleHostMessage(2071, {}, 9, 0, 1, 1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Code, 2070);
    EXPECT_EQ(sent[0].Int1, 9);
}

TEST_F(MidiHostTest, MidiLearnOpensTheDialogOfThePickedKind) {
    std::vector<std::pair<int32_t, int32_t>> asked;
    // The first callback is given no kind, so it logs a 1 in its place; the second logs the kind
    // it receives.
    const TMidiLearnHandler previous = SetMidiLearnHandler(
        {[&](TDSPPLuginX&, int32_t Param) { asked.emplace_back(Param, 1); },
         [&](TDSPPLuginX&, int32_t Param, int32_t Kind) { asked.emplace_back(Param, Kind); }});
    unit.HasGUI = true;
    unit.ControlClicked(1); // not picking
    unit.PickMidi(20);
    unit.ControlClicked(3);
    unit.ControlClicked(unit.NumParams); // no such parameter
    unit.PickMidi(1);
    unit.ControlClicked(0);
    // The callbacks hold a reference to the local list, so the previous handler has to return
    // before this test ends.
    SetMidiLearnHandler(previous);
    EXPECT_EQ(asked, (std::vector<std::pair<int32_t, int32_t>>{{3, 20}, {0, 1}}));
}

} // namespace
