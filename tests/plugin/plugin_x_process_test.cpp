/*
 * Runs built-in units block by block and checks the audio, the links between units, the tempo
 * start and the load check. SetSampleRate has to come first, since it fixes the block length at
 * the whole number of frames in a millisecond, and ProcessBuffer refuses a block of another
 * length. The buffer holds interleaved stereo floats and is processed in place; its size counts
 * values, twice the frames. The block length lives in a context that units share, so a rate set on
 * one unit changes it for the others as well.
 */
#include "plugin_x_fixture.h"
#include "support/allocation_counter.h"

#include <chrono>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace {

using sw::test::TGainUnit;
using sw::test::TRecordingUnit;

TEST_F(PluginXTest, ABlockIsExactlyTwiceItsFramesProcessedInPlace) {
    // 11025 Hz gives 22 values, which the conversions do not take four at a time to the end.
    const struct {
        // A block lasts one millisecond with the fraction dropped: 11025 Hz gives 11 frames.
        int32_t Rate;
        int32_t Frames;
    } cases[] = {{44100, 44}, {11025, 11}};
    for (const auto& c : cases) {
        TRecordingUnit unit;
        unit.Gain = 2.0;
        unit.SetSampleRate(c.Rate, -1);
        const auto count = static_cast<std::size_t>(2 * c.Frames);
        // The 12 values behind the block show whether a conversion writes past its end.
        std::vector<float> block = Block(c.Frames, 12);
        const std::vector<float> before = block;
        ASSERT_TRUE(unit.ProcessBuffer(block.data(), static_cast<int32_t>(count))) << c.Rate;
        ASSERT_EQ(unit.Blocks.size(), 1u);
        for (std::size_t k = 0; k < count; ++k) {
            // Exact equality holds because a float converts to a double without loss.
            EXPECT_EQ(unit.Blocks[0][k], static_cast<double>(before[k]))
                << c.Rate << " Hz, value " << k << ": the unit is given the block unscaled";
            // Block holds no 0, which would look the same under any gain.
            EXPECT_NE(block[k], before[k]) << c.Rate << " Hz, value " << k;
        }
        // Everything from count onward has to keep its old value.
        EXPECT_TRUE(std::equal(block.begin() + static_cast<std::ptrdiff_t>(count), block.end(),
                               before.begin() + static_cast<std::ptrdiff_t>(count)))
            << c.Rate;
    }
}

TEST_F(PluginXTest, ABypassedUnitGivesTheBlockBackAndFalseForSilence) {
    // With a gain of 3, a bypass that did not take effect would be plain to see.
    TGainUnit unit(3.0);
    unit.SetSampleRate(44100, -1);
    unit.SetParamNormalized(TDSPPLuginX::kParamBypass, 1.0f);
    std::vector<float> block = Block(44);
    const std::vector<float> before = block;
    EXPECT_TRUE(unit.ProcessBuffer(block.data(), 88));
    EXPECT_EQ(block, before);

    std::vector<float> silence(88, 0.0f);
    // The result tells whether the block carries sound, so an unchanged silent block gives false
    // and the unchanged loud one above gives true.
    EXPECT_FALSE(unit.ProcessBuffer(silence.data(), 88));
    EXPECT_EQ(silence, std::vector<float>(88, 0.0f));
}

TEST_F(PluginXTest, UnitsThatDoNotProcessLeaveTheBlock) {
    struct Case {
        const char* What;
        int32_t Inputs;
        bool Muted;
        bool Hosted;
        bool Processes;
    };
    const Case cases[] = {
        {"no audio input", 0, false, false, false},
        {"muted", 1, true, false, false},
        {"muted but hosted by the document", 1, true, true, true},
    };
    for (const Case& c : cases) {
        TGainUnit unit(2.0, c.Inputs);
        unit.HostedByDocument = c.Hosted;
        unit.SetSampleRate(44100, -1);
        unit.SetParamNormalized(TDSPPLuginX::kParamMute, c.Muted ? 1.0f : 0.0f);
        std::vector<float> block = Block(44);
        const std::vector<float> before = block;
        // The result and the buffer have to agree: a unit that reports false leaves every value as
        // it was.
        EXPECT_EQ(unit.ProcessBuffer(block.data(), 88), c.Processes) << c.What;
        EXPECT_EQ(block == before, !c.Processes) << c.What;
    }
}

TEST_F(PluginXTest, ABlockOfAnotherLengthIsRefusedUnchanged) {
    TRecordingUnit unit;
    unit.SetSampleRate(44100, -1);
    // At 44100 Hz a block is 44 frames, so 96 frames are too many. They are refused as a whole and
    // not processed in part.
    std::vector<float> block = Block(96);
    const std::vector<float> before = block;
    EXPECT_FALSE(unit.ProcessBuffer(block.data(), 192));
    EXPECT_EQ(block, before);
    EXPECT_TRUE(unit.Blocks.empty());
    EXPECT_EQ(unit.BlockLength(), 44);
}

TEST_F(PluginXTest, UnitsAtTwoRatesProcessInTurnWithinTheirBlocks) {
    // Both read the shared plug-in context: the second rate rebuilds it for the first too, which
    // then refuses its old block length until its rate is set again.
    TGainUnit slow(0.5);
    TGainUnit fast(0.5);
    for (int round = 0; round < 2; ++round) {
        // In the second round this brings the shared context back from 192 frames to 44, after
        // which the slow unit accepts its own blocks again.
        slow.SetSampleRate(44100, -1);
        std::vector<float> small = Block(44);
        EXPECT_TRUE(slow.ProcessBuffer(small.data(), 88));
        fast.SetSampleRate(192000, -1);
        std::vector<float> large = Block(192);
        EXPECT_TRUE(fast.ProcessBuffer(large.data(), 384));
        std::vector<float> again = Block(44);
        // The slow unit's rate was not touched, yet 44 frames no longer match the 192 that the
        // fast unit put into the shared context.
        EXPECT_FALSE(slow.ProcessBuffer(again.data(), 88));
        EXPECT_EQ(slow.BlockLength(), 192);
    }
}

TEST_F(PluginXTest, VolumeRampsOverThreeBlocksToItsExactTarget) {
    TGainUnit unit;
    unit.SetSampleRate(44100, -1);
    std::vector<float> ones(88, 1.0f);
    // A volume change takes three blocks, so the fourth is the first one at a constant gain.
    for (int i = 0; i < 4; ++i) { // the default volume settles
        ones.assign(88, 1.0f);
        unit.ProcessBuffer(ones.data(), 88);
    }
    // The default volume is 90 on a scale of 0 to 127, about 0.709.
    const double start = 90.0 / 127.0;
    EXPECT_NEAR(ones[0], start, 1e-6);
    unit.SetParamNormalized(TDSPPLuginX::kParamVolume, 1.0f);
    // Three blocks of 44 frames make 132 equal steps of about 0.0022 each.
    const double step = (1.0 - start) / (3 * 44);
    for (int block = 0; block < 3; ++block) {
        ones.assign(88, 1.0f);
        unit.ProcessBuffer(ones.data(), 88);
        for (int frame = 0; frame < 44; ++frame) {
            // The gain moves before a frame is scaled, hence the + 1: the first frame is already
            // one step up, and the last has 2 * 44 + 43 + 1 = 132 steps, which is the target.
            const double expected = start + step * (block * 44 + frame + 1);
            ASSERT_NEAR(ones[static_cast<std::size_t>(2 * frame)], expected, 1e-6) << block << ":" << frame;
            // Both channels must share the gain of their frame.
            ASSERT_EQ(ones[static_cast<std::size_t>(2 * frame)],
                      ones[static_cast<std::size_t>(2 * frame + 1)]);
        }
    }
    // Compared exactly: a gain left at the sum of 132 rounded steps could miss 1.0 by a little,
    // and the unit would then never give its input back unchanged.
    EXPECT_EQ(unit.Stage.CurrentGainL, 1.0);
    ones.assign(88, 1.0f);
    unit.ProcessBuffer(ones.data(), 88);
    EXPECT_EQ(ones, std::vector<float>(88, 1.0f));
}

TEST_F(PluginXTest, ABlockAllocatesNothing) {
    TGainUnit unit;
    unit.SetSampleRate(44100, -1);
    std::vector<float> block = Block(44);
    // Buffers that are allocated once and the opening volume ramp are done with before the
    // counting starts.
    for (int i = 0; i < 4; ++i) {
        unit.ProcessBuffer(block.data(), 88);
    }
    StartCountingAllocations();
    for (int i = 0; i < 16; ++i) {
        unit.ProcessBuffer(block.data(), 88);
    }
    // An allocation can block for an unpredictable time, which a block of one millisecond cannot
    // afford.
    EXPECT_EQ(StopCountingAllocations(), 0);
}

TEST_F(PluginXTest, TwoIdenticalConnectionsMakeOneLinkAndOneSource) {
    TGainUnit source;
    TGainUnit target;
    // A connection has two halves, one made on each unit. The second pass repeats both, and
    // neither may add a link.
    for (int i = 0; i < 2; ++i) {
        target.ConnectInput(0, 0, false, 1.0, source.GetPluginHandle());
        source.ConnectOutput(0, 0, false, 1.0, target.GetPluginHandle());
    }
    EXPECT_EQ(target.Inputs[0].NumLinks(), 1);
    EXPECT_EQ(target.Inputs[0].Input->NumSources(), 1);
    EXPECT_EQ(source.Outputs[0].NumLinks(), 1);

    // Linked units sum their sources: the target hears the source's last block.
    source.SetSampleRate(44100, -1);
    std::vector<float> block = Block(44);
    ASSERT_TRUE(source.ProcessBuffer(block.data(), 88));
    ASSERT_TRUE(target.CollectInputs());
    // With one source the sum equals the source's output; a source entered twice would double it.
    EXPECT_EQ(target.Inputs[0].Input->SumBuffer[0], source.Outputs[0].Output->OutputBuffer[0]);

    // Called on the source only, yet the target's link and its source have to go as well.
    source.DisconnectOutputs();
    EXPECT_EQ(target.Inputs[0].NumLinks(), 0);
    EXPECT_EQ(target.Inputs[0].Input->NumSources(), 0);
}

TEST_F(PluginXTest, TheInputMapListsEveryLinkOfTheInputsUntilTheyAreDisconnected) {
    TGainUnit first;
    TGainUnit second;
    TGainUnit target(1.0, 2);
    target.ConnectInput(0, 0, false, 1.0, first.GetPluginHandle());
    first.ConnectOutput(0, 0, false, 1.0, target.GetPluginHandle());
    // The second argument is the input of the target, so input 1 gets second as its first link and
    // first as its next one.
    target.ConnectInput(0, 1, false, 1.0, second.GetPluginHandle());
    second.ConnectOutput(0, 1, false, 1.0, target.GetPluginHandle());
    target.ConnectInput(0, 1, false, 1.0, first.GetPluginHandle());
    first.ConnectOutput(0, 1, false, 1.0, target.GetPluginHandle());

    TXInputMap map{{7, 7}};
    // Despite its name, this call fills the map: it drops the old entries and then lists one entry
    // for each link, by port and then by link.
    target.ClearInputMap(map);
    ASSERT_EQ(map.size(), 3u) << "what the map held before goes";
    const int32_t expected[3][2] = {{0, 0}, {1, 0}, {1, 1}};
    for (std::size_t i = 0; i < map.size(); ++i) {
        EXPECT_EQ(map[i].Port, expected[i][0]) << i;
        EXPECT_EQ(map[i].Link, expected[i][1]) << i;
    }

    // Removes the links from first on both inputs, {0, 0} and {1, 1}, so one entry is left, on
    // port 1.
    EXPECT_TRUE(first.DisconnectOutputsChecked());
    target.ClearInputMap(map);
    ASSERT_EQ(map.size(), 1u);
    EXPECT_EQ(map[0].Port, 1) << "second's link stays";
    EXPECT_TRUE(target.DisconnectInputsChecked());
    target.ClearInputMap(map);
    EXPECT_TRUE(map.empty());
    // Disconnecting from the target's side must clear the source's side too.
    EXPECT_EQ(second.Outputs[0].NumLinks(), 0) << "the peer dropped its side";
}

TEST_F(PluginXTest, ExtraProgramNamesAreShortStrings) {
    TGainUnit unit;
    unit.AddProgramName(std::string(300, 'x'));
    unit.AddProgramName("second");
    ASSERT_EQ(unit.ExtraProgramNames.size(), 2u);
    // A short string holds at most 255 characters, so the rest is cut.
    EXPECT_EQ(unit.ExtraProgramNames[0], std::string(255, 'x'));
    unit.SizeProgramNames(1);
    ASSERT_EQ(unit.ExtraProgramNames.size(), 1u);
    // A negative size is taken as 0 and empties the list.
    unit.SizeProgramNames(-1);
    EXPECT_TRUE(unit.ExtraProgramNames.empty());
}

// A unit that lists the processing start's notices in order.
class TTempoUnit : public TGainUnit {
public:
    std::vector<std::string> Notices;

protected:
    void TimeSignatureChanged() override { Notices.push_back("time signature"); }
    void TempoChanged() override {
        Notices.push_back("tempo");
        ClockPeriodAtTempo = TempoClock.Period;
    }

public:
    // Starts at a value no clock period has, so a missing tempo notice cannot pass for a period of
    // 0.
    double ClockPeriodAtTempo = -1.0;

protected:
    void PlayStateChanged() override { Notices.push_back("play state"); }
};

TEST_F(PluginXTest, ATempoAwareUnitStartsInFourFourAtOneHundredBeatsAndHearsAPendingPlayState) {
    struct Case {
        const char* What;
        bool TempoAware;
        double Tempo;
        double MsPerTick;
        std::vector<std::string> Notices;
        double ClockPeriod;
    };
    // A beat at tempo 100 lasts 600 ms and has 120 ticks, so a tick is 5 ms; the extra 0.00000026
    // comes from holding 1/120 as a 32-bit float. The last unit is already at 100, so it gets no
    // tempo notice and its clock takes the 7.5 it was given.
    const Case cases[] = {
        {"a unit that does not follow the tempo", false, 0.0, 0.0, {}, 0.0},
        {"a tempo-aware unit", true, 0.0, 0.0, {"time signature", "tempo", "play state"}, 5.00000026},
        {"one already at one hundred beats", true, 100.0, 7.5, {"time signature", "play state"}, 7.5},
    };
    for (const Case& c : cases) {
        TTempoUnit unit;
        unit.TempoAware = c.TempoAware;
        unit.Tempo = unit.SyncTempo = c.Tempo;
        unit.MsPerTick = c.MsPerTick;
        unit.TempoSyncMode = 1;
        // Set for every unit, but only a tempo-aware one announces the play state and clears the
        // flag.
        unit.PlayStatePending = true;
        unit.SetSampleRate(44100, -1);
        std::vector<float> block = Block(44);
        // The second block shows that the notices are given once and not for each block.
        for (int i = 0; i < 2; ++i) {
            unit.ProcessBuffer(block.data(), 88);
        }
        EXPECT_EQ(unit.Notices, c.Notices) << c.What << ": the first block only";
        if (c.TempoAware) {
            EXPECT_EQ(unit.Tempo, 100.0) << c.What;
            EXPECT_EQ(unit.TimeSigNumerator, 4) << c.What;
            EXPECT_EQ(unit.TimeSigDenominator, 4) << c.What;
            EXPECT_FALSE(unit.PlayStatePending) << c.What;
        }
        // The clock runs from its start at the tick period, set before the new tempo is told.
        EXPECT_EQ(unit.TempoClock.Active, c.TempoAware) << c.What;
        EXPECT_EQ(unit.TempoClock.Running, c.TempoAware) << c.What;
        EXPECT_NEAR(unit.TempoClock.Period, c.ClockPeriod, 1e-8) << c.What;
        EXPECT_EQ(unit.TempoClock.Mode, c.TempoAware ? 1 : 0) << c.What;
        EXPECT_FALSE(unit.TempoClock.HasPosition) << c.What;
        // Only the unit with three notices was told a tempo, so only there did TempoChanged record
        // a period. The clock must already run at the new one by then.
        if (c.Notices.size() == 3) {
            EXPECT_NEAR(unit.ClockPeriodAtTempo, c.ClockPeriod, 1e-8) << c.What;
        }
    }
    TTempoUnit unit;
    unit.TempoAware = true;
    // The start work belongs to BeginProcess: it sets the tick period with no sample rate set on
    // this unit and no audio processed.
    unit.BeginProcess();
    unit.EndProcess();
    EXPECT_NEAR(unit.MsPerTick, 5.00000026, 1e-8) << "a tick is a 32-bit 1/120 of the beat";
}

// A unit whose processing takes at least a millisecond, and that counts its overloads.
class TSlowUnit : public TGainUnit {
public:
    void ProcessSamples() override {
        // sleep_for waits at least the time given, so a block can take longer than a millisecond
        // but not less.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        TGainUnit::ProcessSamples();
    }
    void Overload() override { ++Overloads; }
    int Overloads = 0;
};

TEST_F(PluginXTest, OnceTheLoadIsCheckedBlocksAreTimedAndTooManySlowOnesOverload) {
    TSlowUnit unit;
    unit.SetSampleRate(44100, -1);
    unit.OverloadLimit = 3;
    std::vector<float> block = Block(44);
    // The first check also starts the timing, so it comes before the block whose time is read
    // below. With the largest limit it cannot count that block as slow.
    unit.CheckLoad(std::numeric_limits<int64_t>::max());
    ASSERT_EQ(unit.OverloadCount, 0) << "a block under the limit counts nothing";
    unit.ProcessBuffer(block.data(), 88);
    EXPECT_GE(unit.ElapsedCount, std::chrono::milliseconds(1)) << "the block's time includes its processing";

    // The limit is in nanoseconds. At 500 microseconds it is half of what a block takes at the
    // least, so each block below counts as slow.
    const int64_t limit = std::chrono::nanoseconds(std::chrono::microseconds(500)).count();
    for (int b = 1; b <= 3; ++b) {
        unit.ProcessBuffer(block.data(), 88);
        unit.CheckLoad(limit);
        EXPECT_EQ(unit.OverloadCount, b);
    }
    EXPECT_EQ(unit.Overloads, 0) << "overloaded only beyond the limit of blocks";
    // The fourth slow block takes the count past the limit of 3, which calls Overload once and
    // sets the count back to 0.
    unit.ProcessBuffer(block.data(), 88);
    unit.CheckLoad(limit);
    EXPECT_EQ(unit.Overloads, 1);
    EXPECT_EQ(unit.OverloadCount, 0) << "the count restarts after an overload";
    unit.ProcessBuffer(block.data(), 88);
    unit.CheckLoad(limit);
    // No new block is run: the same time is judged again under a limit it cannot exceed, which
    // lowers the count from 1 to 0.
    unit.CheckLoad(std::numeric_limits<int64_t>::max());
    EXPECT_EQ(unit.OverloadCount, 0) << "a block within the limit takes one back";
}

} // namespace
