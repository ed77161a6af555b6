/*
 * Checks how named parameter values travel through the engine: to descriptors and display texts,
 * to the seven effect sections and their order, and on through the modulation slots. Set takes
 * effect at once on the section concerned, while modulation is applied when Block runs, scaling
 * the set value by the LFO's output. The tests therefore read a section directly after Set, but
 * only after a Block once an LFO is involved. Sections are owned by the engine and can be
 * replaced, so pointers and references to them hold only until then.
 */
#include "dsp/numeric_helpers.h"
#include "engine/postback.h"
#include "gfx_fixture.h"
#include "platform/window_messages.h"
#include "support/allocation_counter.h"
#include "support/message_recorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

namespace {

using Kind = TSynthcardGFXSynth::TSectionKind;

// Defaults are read with Get from an engine that nothing has been set on, so a Set placed before
// this loop could spoil them.
TEST_F(GfxParamsTest, TheDescriptorsKeepTheirRangesDefaultsAndPlaces) {
    struct Row {
        const char* Name;
        int16_t DisplayKind;
        float Min;
        float Max;
        float Default;
        bool Global;
    };
    const Row rows[] = {
        {"FxPower", 11, 0, 1, 0, false},
        {"FX Pre-Shift", 60, -2550, 2550, 0, false},
        {"Reverb Index", 8, 0, 12, 5, false},
        {"XFilter Index", 8, 0, 12, 1, false},
        {"XFilter Wet/Dry", 59, 0, 200, 200, false},
        {"DstLF2Typ", 39, 0, 50, 1, false},
        {"PhsModRFrq", 28, -128, 60, -87, false},
        {"DlyTimeUnit", 16, 0, 1, 1, false},
        {"ChrsTimeUnit", 16, 0, 1, 0, false},
        {"FXMod Amt16", 75, -1502, 1502, 1000, false},
        {"FX Mod Dst1", 71, 0, 256, 0, false},
        {"Limiter Threshold", 83, 0, 8192, 750, true},
        {"Limiter Attack", 72, -13160, 4000, -7657, true},
        {"Limiter Release", 72, -13160, 4000, -2332, true},
        {"Limiter Enabled", 11, 0, 1, 0, true},
        {"DistVolTrackType", 123, 0, 32, 0, false},
    };
    for (const Row& row : rows) {
        const ParamDescriptor& desc = engine->ParamInfo(Param(row.Name));
        EXPECT_EQ(desc.DisplayKind, row.DisplayKind) << row.Name;
        EXPECT_EQ(desc.MinValue, row.Min) << row.Name;
        EXPECT_EQ(desc.MaxValue, row.Max) << row.Name;
        EXPECT_NEAR(Get(row.Name), row.Default, 1e-3) << row.Name;
        EXPECT_EQ(desc.IsGlobal, row.Global) << row.Name;
    }
    // Identifier n is parameter n + 10, the slots' three parameters in turn.
    EXPECT_EQ(Param("FXMod Src1"), 252);
    // Each slot takes three numbers, source first and destination second: slot 16 starts at 252 +
    // 15 * 3 = 297, so its destination is 298.
    EXPECT_EQ(Param("FX Mod Dst16"), 298);
    EXPECT_EQ(Param("DistVolTrackType"), 326);
    // Indices start at 0, so a count of 327 makes DistVolTrackType, at 326, the last parameter.
    EXPECT_EQ(engine->NumParams, 327);
    // The longest hint keeps its first 96 characters.
    EXPECT_EQ(engine->ParamInfo(Param("DlyTimeUnit")).Hint.size(), 96u);
}

TEST_F(GfxParamsTest, TheDefaultOrderIsTheOneTheOrderParametersHold) {
    const std::array<Kind, 7> expected{TSynthcardGFXSynth::kDistortion, TSynthcardGFXSynth::kXFilter,
                                       TSynthcardGFXSynth::kPhaser,     TSynthcardGFXSynth::kChorus,
                                       TSynthcardGFXSynth::kDelay,      TSynthcardGFXSynth::kReverb,
                                       TSynthcardGFXSynth::kEq};
    for (std::size_t slot = 0; slot < expected.size(); ++slot) {
        EXPECT_EQ(engine->Sections[slot], engine->Section(expected[slot])) << slot;
    }
    const char* names[] = {"Reverb Index", "Distortion Index", "Phaser Index", "Delay Index",
                           "Chorus Index", "XFilter Index",    "EQ Index"};
    // These are the inverse of the slot list above: the reverb stands in slot 5, so its parameter
    // holds 5, and the distortion in slot 0 holds 0.
    const float defaults[] = {5, 0, 2, 4, 3, 1, 6};
    for (std::size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(Get(names[k]), defaults[k]) << names[k];
    }
}

// A move is a swap, which keeps every slot filled exactly once: the reverb goes from 5 to 0, and
// the distortion that held 0 goes to 5, its own parameter following.
TEST_F(GfxParamsTest, AnOrderParameterMovesItsSectionAndTheDisplacedOneTakesItsSlot) {
    TDSPStereoEffect* reverb = engine->Section(TSynthcardGFXSynth::kReverb);
    TDSPStereoEffect* distortion = engine->Section(TSynthcardGFXSynth::kDistortion);
    Set("Reverb Index", 0);
    EXPECT_EQ(engine->Sections[0], reverb);
    EXPECT_EQ(engine->Sections[5], distortion);
    EXPECT_EQ(Get("Distortion Index"), 5);
    const auto before = engine->Sections;
    // The parameter's range reaches 12 but there are only slots 0 to 6, so 7 and 12 must leave the
    // order alone.
    for (float slot : {7.0f, 12.0f}) {
        Set("Reverb Index", slot);
        EXPECT_EQ(engine->Sections, before) << slot;
    }
}

TEST_F(GfxParamsTest, ResetRebuildsTheSectionsAboveHalfItsRange) {
    // A section built anew may take the address of one freed before it: the old section carries a
    // tempo that no new one is given, so a kept section shows by that, not by its address.
    TDSPStereoEffect* reverb = engine->Section(TSynthcardGFXSynth::kReverb);
    constexpr float kMark = -1.0f;
    reverb->Tempo = kMark;
    Set("Reverb Time", 300);
    // 49 is below the switching point: nothing is rebuilt and the value stays as set.
    Set("FX Reset", 49);
    EXPECT_EQ(engine->Section(TSynthcardGFXSynth::kReverb), reverb);
    EXPECT_EQ(engine->Section(TSynthcardGFXSynth::kReverb)->Tempo, kMark);
    EXPECT_EQ(Get("FX Reset"), 49);
    // From here the old reverb pointer may dangle, so the checks below fetch the section again.
    // The parameter falls back to 0 by itself, ready for another reset.
    Set("FX Reset", 100);
    EXPECT_NE(engine->Section(TSynthcardGFXSynth::kReverb)->Tempo, kMark);
    EXPECT_EQ(Get("FX Reset"), 0);
    // The new sections have every parameter again.
    EXPECT_DOUBLE_EQ(engine->Reverb().Time, 30.0);
}

TEST_F(GfxParamsTest, ValuesReachTheirSections) {
    Set("FX Process Type", 1);
    EXPECT_EQ(engine->ProcessType, 1);
    // A value past the two process types falls back to 0 rather than to the nearest valid one.
    Set("FX Process Type", 2);
    EXPECT_EQ(engine->ProcessType, 0);
    Set("EQ Left-Low", 1024); // 15.06 dB, which the equaliser holds to 15
    // The base value is kept in decibels before the equaliser's limit: 1024 / 68 = 15.0588, not
    // 15.
    EXPECT_NEAR(engine->BaseValue[211], 1024 / 68.0, 1e-5);
    Set("Reverb Wet Gain", 0);
    EXPECT_EQ(engine->Reverb().WetGain, 0.0);
    Set("Reverb Wet Gain", 1000);
    EXPECT_DOUBLE_EQ(engine->Reverb().WetGain, 1.0);
    Set("Dist InvL", 1);
    EXPECT_TRUE(engine->Distortion().InvertRight);
    EXPECT_FALSE(engine->Distortion().InvertLeft);
    Set("Reverb InvL", 1);
    EXPECT_TRUE(engine->Reverb().InvertLeft);
    // So close to one the pre-amp counts as unity and is left out; 500 is far enough away to
    // switch it on.
    Set("FX Pre-Amp", 1001); // 1.007
    EXPECT_FALSE(engine->PreAmpActive);
    Set("FX Pre-Amp", 500);
    EXPECT_TRUE(engine->PreAmpActive);
}

TEST_F(GfxParamsTest, TheEngineNamesItsChoices) {
    struct Case {
        const char* Param;
        double Value;
        const char* Text;
    };
    // Values are tried on both sides of a list's end: destination 133 is the last with a name and
    // 134 gives an empty text, although the parameter itself accepts up to 256.
    const Case cases[] = {
        {"DistClpMode", 3, "Pre-+"},
        {"DistClpMode", 5, ""},
        {"FX Process Type", 1, "Parallel"},
        {"FX Process Type", 2, ""},
        {"Chorus Index", 6, "6"},
        {"Chorus Index", 7, ""},
        {"FX Mod Dst1", 0, "---"},
        {"FX Mod Dst1", 1, "RvbGain"},
        {"FX Mod Dst3", 133, "LFO6Amp"},
        {"FX Mod Dst1", 134, ""},
        {"FXMod Src2", 3, "FXLFO3"},
        {"FXMod Src2", 9, ""},
        {"DistChnMode", 1, "Left"},
        {"EQ Channel Mode", 0, "LeftRight"},
        {"PhsChnMode", 2, ""},
        {"DistClpType", 0, "Linear"},
        {"Reverb Depth 1", 8, "8"},
        {"Reverb Depth 2", 5, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.Param, c.Value), c.Text) << c.Param << " " << c.Value;
    }
}

TEST_F(GfxParamsTest, ChannelModeLeftDrivesTheRightFilterFromTheLeftSettings) {
    // The reference stays good only while Filter3 keeps this filter object; setting cutoffs and
    // the channel mode must not replace it.
    TDSPCustomFilter& rightFilter1 = *engine->Distortion().Filter3.Filter;
    Set("DstRF1Cutoff", 3000);
    Set("DstLF1Cutoff", 1000);
    EXPECT_EQ(rightFilter1.Cutoff, 3000);
    Set("DistChnMode", 1);
    EXPECT_EQ(rightFilter1.Cutoff, 1000);
    Set("DstLF1Cutoff", 1500);
    EXPECT_EQ(rightFilter1.Cutoff, 1500);
    // In mode 1 the right channel's own value is stored but does not reach the filter. It shows
    // only when mode 0 returns below, with 4000 in force.
    Set("DstRF1Cutoff", 4000);
    EXPECT_EQ(rightFilter1.Cutoff, 1500);
    // Switches and types follow too, in mode 1 only.
    Set("DstLF1On", 1);
    EXPECT_TRUE(engine->Distortion().Filter3Power);
    Set("DistChnMode", 0);
    EXPECT_EQ(rightFilter1.Cutoff, 4000);
}

// With amount 1000 the target is (1 + LFO) times the set value: an LFO at 0.5 gives 1.5 times the
// gain, at -1 silence. The set value must stay untouched, since each block scales from it and not
// from the last result.
TEST_F(GfxParamsTest, AnLfoScalesItsTargetFromTheSetValueEveryBlock) {
    Set("FxPower", 1);
    Set("FXMod On/Off", 1);
    Set("FXMod LFO1Frq", 10);
    Set("Reverb Wet Gain", 800);
    const double set = ParamToGain(0.8);
    Set("FXMod Src1", 1);
    Set("FX Mod Dst1", 1);
    Set("FXMod Amt1", 1000);
    // Both extremes start beyond what the LFO reaches, so the first block replaces them.
    double lowest = 10;
    double highest = -10;
    for (int32_t block = 0; block < 300; ++block) {
        Block();
        const double lfo = engine->Lfo(0).Output;
        ASSERT_NEAR(engine->Reverb().WetGain, (1 + lfo) * set, 1e-6) << block;
        lowest = std::min(lowest, lfo);
        highest = std::max(highest, lfo);
    }
    // Without a real swing the equality above would hold even for an LFO standing still.
    EXPECT_LT(lowest, -0.5);
    EXPECT_GT(highest, 0.5);

    // A second slot to the same target adds its part.
    Set("FXMod Src2", 1);
    Set("FX Mod Dst2", 1);
    Set("FXMod Amt2", 1000);
    Block();
    // Slots add and do not multiply: an LFO at 0.25 gives 1 + 0.5 = 1.5, where a product would
    // give 1.5625.
    EXPECT_NEAR(engine->Reverb().WetGain, (1 + 2 * engine->Lfo(0).Output) * set, 1e-6);

    // Re-targeting both slots gives the reverb its own value back at once.
    Set("FX Mod Dst1", 12);
    Set("FX Mod Dst2", 12);
    EXPECT_DOUBLE_EQ(engine->Reverb().WetGain, set);
    Block();
    // No set value appears as a factor because the distortion's own wet gain is 1.
    EXPECT_NEAR(engine->Distortion().WetGain, (1 + 2 * engine->Lfo(0).Output), 1e-6);

    // Switched off: every destination's target is itself again at the next block.
    Set("FXMod On/Off", 0);
    // Unlike re-targeting, switching off changes nothing until a block runs, so the last modulated
    // gain is still there.
    EXPECT_NE(engine->Distortion().WetGain, 1.0);
    Block();
    EXPECT_DOUBLE_EQ(engine->Distortion().WetGain, 1.0);
}

// An LFO on the delay's left filter cutoff moves the filter every block, and the delay bounds
// its loop again every block: for the ladders, the Moog and the 303, whose gains take a search,
// the bound comes from their tables without a search per block and without allocating.
TEST_F(GfxParamsTest, AnLfoOnTheDelayFilterCutoffAllocatesNothingWhileItMoves) {
    Set("FxPower", 1);
    Set("DlyOn", 1);
    Set("DlyLFlt", 1);
    Set("DlyFltLQ", 500);
    Set("FXMod On/Off", 1);
    Set("FXMod LFO1Frq", 20);
    Set("FXMod Src1", 1);
    Set("FX Mod Dst1", 60); // "DlyLFC"
    for (const float type : {44.0f, 45.0f, 9.0f}) {
        Set("DlyFltLTyp", type);
        // One block runs before counting, so whatever the new type sets up is not held against the
        // moving cutoff.
        Block();
        // Fetched again for each type, after the type is set, so that a filter replaced by the
        // change is not read.
        const TDSPCustomFilter& filter = *engine->Delay().Filter1.Filter;
        double lowest = filter.Cutoff;
        double highest = filter.Cutoff;
        StartCountingAllocations();
        for (int32_t block = 0; block < 2000; ++block) {
            Block();
            lowest = std::min(lowest, filter.Cutoff);
            highest = std::max(highest, filter.Cutoff);
        }
        EXPECT_EQ(StopCountingAllocations(), 0) << "type " << type;
        // Guards the count: zero allocations would say little if the cutoff had stayed put.
        EXPECT_LT(lowest, 0.5 * highest) << "type " << type << ": the cutoff moves";
    }
}

TEST_F(GfxParamsTest, ADestinationPastTheListAndASilentSourceLeaveTheValueSet) {
    Set("FxPower", 1);
    Set("FXMod On/Off", 1);
    Set("Reverb Wet Gain", 800);
    const double set = ParamToGain(0.8);
    struct Slot {
        float Source;
        float Destination;
    };
    // Destinations 200 and 134 lie past the last named one, 133, with a working source; source 9
    // has no name, with a valid destination.
    for (const Slot slot : {Slot{1, 200}, Slot{1, 134}, Slot{9, 1}}) {
        Set("FXMod Src1", slot.Source);
        Set("FX Mod Dst1", slot.Destination);
        for (int32_t block = 0; block < 20; ++block) {
            Block();
            ASSERT_DOUBLE_EQ(engine->Reverb().WetGain, set) << slot.Source << " " << slot.Destination;
        }
    }
}

// No amount is set, so the expected factor of 1 + LFO rests on the slot's default amount being
// full.
TEST_F(GfxParamsTest, AModulatedLeftCutoffMovesTheRightOneFromTheLeftValueInModeLeft) {
    Set("FxPower", 1);
    Set("FXMod On/Off", 1);
    Set("FXMod LFO1Frq", 20);
    Set("DstLF1Cutoff", 1000);
    Set("DstRF1Cutoff", 5000);
    Set("DistChnMode", 1);
    Set("FXMod Src1", 1);
    Set("FX Mod Dst1", 18); // "DstLF1C"
    for (int32_t block = 0; block < 50; ++block) {
        Block();
        // At an LFO of -0.5 both cutoffs must be 500; scaling the right side's own 5000 would give
        // 2500.
        const double expected = (1 + engine->Lfo(0).Output) * 1000;
        ASSERT_NEAR(engine->Distortion().Filter1.Filter->Cutoff, expected, 1e-3) << block;
        ASSERT_NEAR(engine->Distortion().Filter3.Filter->Cutoff, expected, 1e-3) << block;
    }
}

// A filter whose cutoff cannot be set.
class TRefusingFilter : public TDSPCustomFilter {
public:
    // The exception starts inside the engine's own write to the filter, so the engine has to catch
    // it for Set to return.
    void SetCutoff(double) override { throw std::runtime_error("refused"); }
};

// Two failing sets must yield one message, and it must wait in the queue until the window thread
// handles its messages. The recorder is made first so that it catches any box shown too early.
TEST_F(GfxParamsTest, AFailingRightFilterIsToldOnceOnTheWindowThreadAndProcessingGoesOn) {
    MessageRecorder messages;
    engine->Distortion().Filter3.Filter = std::make_unique<TRefusingFilter>();
    Set("DstRF1Cutoff", 2000);
    Set("DstRF1Cutoff", 3000);
    EXPECT_TRUE(messages.boxes.empty()) << "nothing shown on the thread that set it";
    ProcessPostedMessages();
    // An assertion and not an expectation, because the next line reads element 0.
    ASSERT_EQ(messages.Texts().size(), 1u);
    EXPECT_EQ(messages.Texts()[0], "DEBUG EXCEPTION SynthCardGFXSynth 4420");
}

} // namespace
