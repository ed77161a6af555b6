/*
 * Maps parameter identifiers to the code that serves them. Two tables of named rows, one for
 * settings taken from a TGfxParamChange and one for values set as plain doubles, are expanded on
 * first use into arrays indexed by identifier. A lookup is then one array access and yields the
 * handler with the first identifier of its run, from which the position inside the run follows.
 * The handlers convert units where needed and call setters on the synth, its sections, its LFOs or
 * its output stage.
 */
#include "universalfx/gfx_param_handlers.h"

#include "dsp/numeric_helpers.h"
#include "universalfx/gfx_synth.h"

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using TSynth = TSynthcardGFXSynth;
using TChange = TGfxParamChange;

// A run of Count parameters from the one named First, and what serves them.
template <class Handler> struct TNamedRow {
    const char* First;
    // A run covers consecutive identifiers, so its parameters must stay next to each other and in
    // order: if First has identifier 50 and Count is 3, the row serves 50, 51 and 52.
    int16_t Count;
    Handler Handle;
};

// Returns the first match of a linear search, which runs only while the tables are built. An
// unknown name throws instead of giving -1, so a misspelt row stops the build of the table and
// cannot end up serving another parameter.
int16_t IdNamed(std::string_view Name) {
    for (const TGfxParam& row : kGfxParams) {
        if (Name == row.Name) {
            return row.Id;
        }
    }
    throw std::logic_error("The multi-effect has no parameter named " + std::string(Name));
}

template <class Entry, class Row, std::size_t N>
std::array<Entry, kGfxEngineParams> ByIdentifier(const Row (&Rows)[N]) {
    // Entries start out empty, and identifiers that no row covers stay so. That is why SetTarget
    // tests the handler before calling it.
    std::array<Entry, kGfxEngineParams> table{};
    for (const Row& row : Rows) {
        const int16_t first = IdNamed(row.First);
        // The whole run shares one handler and one first identifier, which is subtracted later to
        // get the index. Where runs overlap, the later row replaces the earlier one. A run has to
        // end within kGfxEngineParams, the size of the array.
        for (int32_t id = first; id < first + row.Count; ++id) {
            table[static_cast<std::size_t>(id)] = {row.Handle, first};
        }
    }
    return table;
}

// Gains are held in thousandths: 500 goes to ParamToGain as 0.5. ApplyModulation scales the slot
// amounts the same way.
double ValueGain(int32_t Value) {
    return ParamToGain(Value * 0.001);
}

// Cutoff, resonance or bandwidth (Part 0, 1, 2) of the filter a wrapper holds, when it holds one.
void SetFilterValue(TDSPMultiFilter& Filter, int32_t Part, double Value) {
    // A wrapper may hold no filter; the value is then dropped here and not kept for a filter that
    // comes later.
    if (!Filter.Filter) {
        return;
    }
    // Value goes on unscaled, so it must already be in the setter's units. OutputFilterChanged, in
    // contrast, scales resonance and bandwidth itself.
    switch (Part) {
    case 0:
        Filter.Filter->SetCutoff(Value);
        break;
    case 1:
        Filter.Filter->SetResonance(Value);
        break;
    default:
        Filter.Filter->SetBandwidth(Value);
        break;
    }
}

// The filter loop's filters, five parameters each (length, type, cutoff, resonance, bandwidth),
// four left then four right.
TXFilterSlot& LoopFilter(TSynth& Synth, int32_t Index, bool& Right) {
    // With four filters a side, Index 27 gives filter 5, which is on the right, and 5 % 4 picks
    // slot 1. The remainder 27 % 5 = 2, the cutoff, is left to the callers. Index has to lie in
    // 0..39, which is the span of the rows that use this.
    const int32_t filter = Index / 5;
    Right = filter >= TZulkXFilter::kMaxFilters;
    auto& bank = Right ? Synth.XFilter().RightSlots : Synth.XFilter().LeftSlots;
    return bank[static_cast<std::size_t>(filter % TZulkXFilter::kMaxFilters)];
}

void LoopFilterChanged(TSynth& Synth, const TChange& Change) {
    bool right = false;
    TXFilterSlot& slot = LoopFilter(Synth, Change.Index, right);
    if (Change.Index % 5 == 0) {
        // The length is set through the section, not the slot, and needs the side and the filter's
        // number within that side: Index 25 is filter 5, so right is true and the number is 1.
        Synth.XFilter().SetFilterLength(right, Change.Index / 5 % TZulkXFilter::kMaxFilters, Change.Value);
    } else {
        slot.Filter.SetFilterType(Change.Value);
    }
}

void LoopFilterTarget(TSynth& Synth, int32_t Index, double Value) {
    bool right = false;
    // Positions 2, 3 and 4 of the five are cutoff, resonance and bandwidth, so subtracting 2 turns
    // them into SetFilterValue's parts 0, 1 and 2. The side matters only for finding the slot.
    SetFilterValue(LoopFilter(Synth, Index, right).Filter, Index % 5 - 2, Value);
}

// Cutoff, resonance or bandwidth of the output filter, the same for both channels: the cutoff in
// hertz, the others in thousandths.
void OutputFilterChanged(TSynth& Synth, const TChange& Change) {
    // Both wrappers get the same value so that the channels stay matched, but each is tested for a
    // filter by itself. A resonance of 700 is set as 0.7, while a cutoff of 700 stays 700.
    for (TDSPMultiFilter* filter : {&Synth.OutStage.OutFilterL, &Synth.OutStage.OutFilterR}) {
        if (!filter->Filter) {
            continue;
        }
        if (Change.Index == 0) {
            filter->Filter->SetCutoff(Change.Value);
        } else if (Change.Index == 1) {
            filter->Filter->SetResonance(Change.Value * 0.001);
        } else {
            filter->Filter->SetBandwidth(Change.Value * 0.001);
        }
    }
}

// Settings taken from a TGfxParamChange, where Index is the position in the run and First the
// run's first identifier. Scales differ by row: the reverb's time, damping, delay and size are in
// tenths, the limiter's threshold and amount in thousandths. Limiter Amount is turned round: 1000
// gives a LimRatio of 0, which holds the level at the threshold, and 0 gives 1, which leaves it
// practically unchanged. FX Process Type falls back to 0 for values above 1.
const TNamedRow<TGfxParamHandler> kParamRows[] = {
    {"FxPower", 1,
     [](TSynth& s, const TChange& c) {
         s.FxOn = c.On;
         // Clearing is tied to switching off; switching on changes only the flag.
         if (!s.FxOn) {
             s.ClearSectionBuffers();
         }
     }},
    // Either shift sets both stages.
    {"FX Pre-Shift", 2,
     [](TSynth& s, const TChange& c) {
         // Both values are read from the parameters, not from the change, because the handler
         // serves two identifiers and the change carries one value. UpdateShifts runs once both
         // fields are current.
         s.PreShift = s.GetParamInt(s.ParamOfId[static_cast<std::size_t>(c.First)]);
         s.PostShift = s.GetParamInt(s.ParamOfId[static_cast<std::size_t>(c.First + 1)]);
         s.UpdateShifts();
     }},
    {"FX Pre-Amp", 2,
     [](TSynth& s, const TChange& c) {
         const double gain = ValueGain(c.Value);
         // Gains strictly between 0.995 and 1.015 count as unity and clear the flag, though the
         // exact gain is still stored: 1.01 is inactive, 1.02 active. Index 0 is the pre stage, 1
         // the post stage.
         const bool active = gain <= 0.995 || gain >= 1.015;
         (c.Index == 0 ? s.PreAmp : s.PostAmp) = gain;
         (c.Index == 0 ? s.PreAmpActive : s.PostAmpActive) = active;
     }},
    {"Reverb Time", 1, [](TSynth& s, const TChange& c) { s.Reverb().SetTime(c.Value * 0.1); }},
    {"Reverb Damp", 1, [](TSynth& s, const TChange& c) { s.Reverb().SetDamping(c.Value * 0.1); }},
    {"Reverb Delay", 1, [](TSynth& s, const TChange& c) { s.Reverb().SetPreDelay(c.Value * 0.1); }},
    {"Reverb Size", 1, [](TSynth& s, const TChange& c) { s.Reverb().SetSize(c.Value * 0.1); }},
    {"Reverb Mode", 1,
     [](TSynth& s, const TChange& c) { s.Reverb().SetMode(static_cast<uint8_t>(c.Value)); }},
    {"Reverb Filter1 Power", 1, [](TSynth& s, const TChange& c) { s.Reverb().SetFilter1Power(c.On); }},
    {"Reverb Filter2 Power", 1, [](TSynth& s, const TChange& c) { s.Reverb().SetFilter2Power(c.On); }},
    {"Reverb Filter1 Type", 1,
     [](TSynth& s, const TChange& c) { s.Reverb().Filter1.SetFilterType(c.Value); }},
    {"Reverb Filter2 Type", 1,
     [](TSynth& s, const TChange& c) { s.Reverb().Filter2.SetFilterType(c.Value); }},
    {"Reverb Depth 1", 1,
     [](TSynth& s, const TChange& c) { s.Reverb().SetCombCount(static_cast<uint8_t>(c.Value)); }},
    {"Reverb Depth 2", 1,
     [](TSynth& s, const TChange& c) { s.Reverb().SetAllPassCount(static_cast<uint8_t>(c.Value)); }},
    {"DstLF1On", 1, [](TSynth& s, const TChange& c) { s.Distortion().SetFilter1Power(c.On); }},
    {"DstLF2On", 1, [](TSynth& s, const TChange& c) { s.Distortion().SetFilter2Power(c.On); }},
    {"DstRF1On", 1, [](TSynth& s, const TChange& c) { s.Distortion().SetFilter3Power(c.On); }},
    {"DstRF2On", 1, [](TSynth& s, const TChange& c) { s.Distortion().SetFilter4Power(c.On); }},
    {"DstLF1Typ", 1, [](TSynth& s, const TChange& c) { s.Distortion().Filter1.SetFilterType(c.Value); }},
    {"DstLF2Typ", 1, [](TSynth& s, const TChange& c) { s.Distortion().Filter2.SetFilterType(c.Value); }},
    {"DstRF1Typ", 1, [](TSynth& s, const TChange& c) { s.Distortion().Filter3.SetFilterType(c.Value); }},
    {"DstRF2Typ", 1, [](TSynth& s, const TChange& c) { s.Distortion().Filter4.SetFilterType(c.Value); }},
    {"DistIAdj", 1, [](TSynth& s, const TChange& c) { s.Distortion().SetFlip(c.On); }},
    {"Dist Type Left", 1,
     [](TSynth& s, const TChange& c) { s.Distortion().SetTypeLeft(static_cast<uint8_t>(c.Value)); }},
    {"Dist Type Right", 1,
     [](TSynth& s, const TChange& c) { s.Distortion().SetTypeRight(static_cast<uint8_t>(c.Value)); }},
    {"DistPFlt", 1, [](TSynth& s, const TChange& c) { s.Distortion().SetPreFilter(c.On); }},
    {"DistClpMode", 1,
     [](TSynth& s, const TChange& c) { s.Distortion().SetClipMode(static_cast<uint8_t>(c.Value)); }},
    {"DistClpType", 1,
     [](TSynth& s, const TChange& c) { s.Distortion().SetClipType(static_cast<uint8_t>(c.Value)); }},
    {"DistVolTrackAmt", 1,
     [](TSynth& s, const TChange& c) { s.Distortion().SetVolTrackAmount(c.Value * 0.001); }},
    {"DistVolTrackType", 1, [](TSynth& s, const TChange& c) { s.Distortion().SetVolTrackType(c.Value); }},
    {"PhsLWave", 1, [](TSynth& s, const TChange& c) { s.Phaser().Lfo1.SetWaveform(c.Value); }},
    {"PhsRWave", 1, [](TSynth& s, const TChange& c) { s.Phaser().Lfo2.SetWaveform(c.Value); }},
    {"PhsStrL", 1,
     [](TSynth& s, const TChange& c) { s.Phaser().SetStagesLeft(static_cast<uint8_t>(c.Value)); }},
    {"PhsStrR", 1,
     [](TSynth& s, const TChange& c) { s.Phaser().SetStagesRight(static_cast<uint8_t>(c.Value)); }},
    {"DlyTimeUnit", 1, [](TSynth& s, const TChange& c) { s.Delay().SetTempoSync(c.On); }},
    {"DlyL", 1, [](TSynth& s, const TChange& c) { s.Delay().SetLengthLeft(c.Value); }},
    {"DlyR", 1, [](TSynth& s, const TChange& c) { s.Delay().SetLengthRight(c.Value); }},
    {"DlyLFlt", 1, [](TSynth& s, const TChange& c) { s.Delay().SetFilter1Power(c.On); }},
    {"DlyRFlt", 1, [](TSynth& s, const TChange& c) { s.Delay().SetFilter2Power(c.On); }},
    {"DlyFltLTyp", 1, [](TSynth& s, const TChange& c) { s.Delay().Filter1.SetFilterType(c.Value); }},
    {"DlyFltRTyp", 1, [](TSynth& s, const TChange& c) { s.Delay().Filter2.SetFilterType(c.Value); }},
    {"ChrsTimeUnit", 1, [](TSynth& s, const TChange& c) { s.Chorus().SetTempoSync(c.On); }},
    {"ChrsLenL", 1, [](TSynth& s, const TChange& c) { s.Chorus().SetLengthLeft(c.Float); }},
    {"ChrsLenR", 1, [](TSynth& s, const TChange& c) { s.Chorus().SetLengthRight(c.Float); }},
    {"ChrsMod1LWave", 4, [](TSynth& s, const TChange& c) { s.Chorus().Lfo(c.Index).SetWaveform(c.Value); }},
    {"ChrsSizeL", 1, [](TSynth& s, const TChange& c) { s.Chorus().SetSizeLeft(c.Float); }},
    {"ChrsSizeR", 1, [](TSynth& s, const TChange& c) { s.Chorus().SetSizeRight(c.Float); }},
    {"XFilter Count", 1, [](TSynth& s, const TChange& c) { s.XFilter().SetFilterCount(c.Value); }},
    {"XFilter Time Unit", 1, [](TSynth& s, const TChange& c) { s.XFilter().SetTempoSync(c.On); }},
    {"XFltL1Len", 2 * TZulkXFilter::kMaxFilters * 5, &LoopFilterChanged},
    {"XFilter RShift", 1, [](TSynth& s, const TChange& c) { s.XFilter().SetShift(c.Value * 0.1); }},
    {"XFilterInterp", 1, [](TSynth& s, const TChange& c) { s.XFilter().SetLoopMode(c.Value); }},
    {"FXMod LFO1Wave", TSynth::kLfos,
     [](TSynth& s, const TChange& c) { s.Lfo(c.Index).SetWaveform(c.Value); }},
    {"FX Process Type", 1, [](TSynth& s, const TChange& c) { s.ProcessType = c.Value > 1 ? 0 : c.Value; }},
    // A reset is a switch that turns itself off again.
    {"FX Reset", 1,
     [](TSynth& s, const TChange& c) {
         // Values below 50 do nothing. The parameter goes back to 0 before the sections are
         // rebuilt, so if that write calls this handler again, 0 fails the test and the reset is
         // not repeated.
         if (c.Value >= 50) {
             s.SetParamFloat(s.ParamOfId[static_cast<std::size_t>(c.First)], 0.0f);
             s.RecreateSections(s.UpdateCount == 0);
         }
     }},
    {"Limiter Threshold", 1, [](TSynth& s, const TChange& c) { s.OutStage.LimThreshold = c.Value * 0.001; }},
    {"Limiter Amount", 1, [](TSynth& s, const TChange& c) { s.OutStage.LimRatio = 1 - c.Value * 0.001; }},
    {"Limiter Attack", 1,
     [](TSynth& s, const TChange& c) {
         // What is stored is a coefficient for the sample rate of this moment, so after a change
         // of rate this row and the release row must run again. Both need Context to be set.
         s.OutStage.LimAttack = TGfxOutputStage::LimiterCoefficient(c.Value, s.Context->SampleRate);
     }},
    {"Limiter Release", 1,
     [](TSynth& s, const TChange& c) {
         s.OutStage.LimRelease = TGfxOutputStage::LimiterCoefficient(c.Value, s.Context->SampleRate);
     }},
    {"Limiter Enabled", 1, [](TSynth& s, const TChange& c) { s.OutStage.LimiterOn = c.Value > 0; }},
    {"Output Gain", 1, [](TSynth& s, const TChange& c) { s.OutStage.SetOutputGain(ValueGain(c.Value)); }},
    {"Out Filter On", 1, [](TSynth& s, const TChange& c) { s.OutStage.OutFilterOn = c.Value > 0; }},
    {"Out Filter Type", 1,
     [](TSynth& s, const TChange& c) {
         s.OutStage.OutFilterL.SetFilterType(c.Value);
         s.OutStage.OutFilterR.SetFilterType(c.Value);
     }},
    {"Out Filter Cutoff", 3, &OutputFilterChanged},
    {"FX In Amt", 1,
     [](TSynth& s, const TChange& c) {
         for (TDSPStereoEffect* section : s.Sections) {
             // The same gain goes to each section in the list, in thousandths like the other
             // gains.
             section->SetMasterInputAmount(ValueGain(c.Value));
         }
     }},
    {"MIDIModCCMode", 1, [](TSynth& s, const TChange& c) { s.ModulationEnabled = c.Value != 0; }},
    {"MIDIModCCAmt", 1,
     [](TSynth& s, const TChange& c) { s.ModDepth = static_cast<float>(c.Value * 0.001); }},
};

// The level, balance and mix that every section has.
template <TSynth::TSectionKind Kind, void (TDSPStereoEffect::*Setter)(double)>
void SectionValue(TSynth& Synth, int32_t, double Value) {
    (Synth.Section(Kind)->*Setter)(Value);
}

// Section and setter are template arguments, so each pair becomes a plain function of the
// handler's signature that needs no captured state. The value reaches the setter unscaled, and the
// index is ignored because the run has one parameter. Dry, Pan and Mix differ only in the setter.
template <TSynth::TSectionKind Kind> constexpr TNamedRow<TGfxTargetHandler> Wet(const char* Name) {
    return {Name, 1, &SectionValue<Kind, &TDSPStereoEffect::SetWetGain>};
}
template <TSynth::TSectionKind Kind> constexpr TNamedRow<TGfxTargetHandler> Dry(const char* Name) {
    return {Name, 1, &SectionValue<Kind, &TDSPStereoEffect::SetDryGain>};
}
template <TSynth::TSectionKind Kind> constexpr TNamedRow<TGfxTargetHandler> Pan(const char* Name) {
    return {Name, 1, &SectionValue<Kind, &TDSPStereoEffect::SetPan>};
}
template <TSynth::TSectionKind Kind> constexpr TNamedRow<TGfxTargetHandler> Mix(const char* Name) {
    return {Name, 1, &SectionValue<Kind, &TDSPStereoEffect::SetMix>};
}

// The section filters: cutoff, resonance and bandwidth from the cutoff's name.
template <auto Section, auto Filter> void SectionFilter(TSynth& Synth, int32_t Index, double Value) {
    // Section points to the synth's accessor and Filter to a member of what it returns, so the
    // accessor is called first and the filter picked from its result. Index is passed on as
    // SetFilterValue's part.
    SetFilterValue((Synth.*Section)().*Filter, Index, Value);
}
template <auto Section, auto Filter> constexpr TNamedRow<TGfxTargetHandler> FilterOf(const char* Cutoff) {
    // Resonance and bandwidth must hold the two identifiers right after the cutoff: index 1 sets
    // the resonance and index 2 the bandwidth.
    return {Cutoff, 3, &SectionFilter<Section, Filter>};
}

// Values set through SetTarget, which RunHandler calls with the base value already modulated. The
// handlers convert nothing beyond narrowing to float, so the base has to be in the setter's own
// units. In rows with a larger Count the index chooses among like parts: index 2 of ChrsMod1LFrq
// sets the frequency of the chorus's Lfo(2). XFltL1Len stands in kParamRows too, because the loop
// filters' lengths and types are settings while their cutoff, resonance and bandwidth are targets.
const TNamedRow<TGfxTargetHandler> kTargetRows[] = {
    FilterOf<&TSynth::Reverb, &TDSPReverbX::Filter1>("Reverb Filter1 Cutoff"),
    FilterOf<&TSynth::Reverb, &TDSPReverbX::Filter2>("Reverb Filter2 Cutoff"),
    FilterOf<&TSynth::Distortion, &TZulkDistortion::Filter1>("DstLF1Cutoff"),
    FilterOf<&TSynth::Distortion, &TZulkDistortion::Filter2>("DstLF2Cutoff"),
    FilterOf<&TSynth::Distortion, &TZulkDistortion::Filter3>("DstRF1Cutoff"),
    FilterOf<&TSynth::Distortion, &TZulkDistortion::Filter4>("DstRF2C"),
    FilterOf<&TSynth::Delay, &TZulkDelay::Filter1>("DlyFltLCutoff"),
    FilterOf<&TSynth::Delay, &TZulkDelay::Filter2>("DlyFltRCutoff"),
    {"XFltL1Len", 2 * TZulkXFilter::kMaxFilters * 5, &LoopFilterTarget},
    Wet<TSynth::kReverb>("Reverb Wet Gain"),
    Dry<TSynth::kReverb>("Reverb Dry Gain"),
    Pan<TSynth::kReverb>("Reverb Pan"),
    Mix<TSynth::kReverb>("Reverb Mix"),
    {"Reverb Feedback", 1, [](TSynth& s, int32_t, double v) { s.Reverb().SetFeedback(v); }},
    Wet<TSynth::kDistortion>("Dist Wet Gain"),
    Dry<TSynth::kDistortion>("Dist Dry Gain"),
    Pan<TSynth::kDistortion>("Dist Pan"),
    Mix<TSynth::kDistortion>("Dist Mix"),
    {"Dist Drv Left", 1, [](TSynth& s, int32_t, double v) { s.Distortion().SetDriveLeft(v); }},
    {"Dist Drv Right", 1, [](TSynth& s, int32_t, double v) { s.Distortion().SetDriveRight(v); }},
    {"DstSr", 1, [](TSynth& s, int32_t, double v) { s.Distortion().SetSurround(v); }},
    {"DistClpT", 1, [](TSynth& s, int32_t, double v) { s.Distortion().SetClipThreshold(v); }},
    {"DistClpL", 1, [](TSynth& s, int32_t, double v) { s.Distortion().SetClipTo(v); }},
    Wet<TSynth::kPhaser>("PhsWetGain"),
    Dry<TSynth::kPhaser>("PhsDryGain"),
    Pan<TSynth::kPhaser>("PhsPan"),
    Mix<TSynth::kPhaser>("PhsMix"),
    {"PhsL", 1, [](TSynth& s, int32_t, double v) { s.Phaser().SetPhaseLeft(static_cast<float>(v)); }},
    {"PhsR", 1, [](TSynth& s, int32_t, double v) { s.Phaser().SetPhaseRight(static_cast<float>(v)); }},
    {"PhsDpthL", 1, [](TSynth& s, int32_t, double v) { s.Phaser().SetDepthLeft(static_cast<float>(v)); }},
    {"PhsPpthR", 1, [](TSynth& s, int32_t, double v) { s.Phaser().SetDepthRight(static_cast<float>(v)); }},
    {"PhsFBL", 1, [](TSynth& s, int32_t, double v) { s.Phaser().SetFeedbackLeft(static_cast<float>(v)); }},
    {"PhsFBR", 1, [](TSynth& s, int32_t, double v) { s.Phaser().SetFeedbackRight(static_cast<float>(v)); }},
    {"PhsLR", 1, [](TSynth& s, int32_t, double v) { s.Phaser().SetLeftToRight(static_cast<float>(v)); }},
    {"PhsRL", 1, [](TSynth& s, int32_t, double v) { s.Phaser().SetRightToLeft(static_cast<float>(v)); }},
    {"PhsRShft", 1, [](TSynth& s, int32_t, double v) { s.Phaser().SetShift(static_cast<float>(v)); }},
    {"PhsModLAmp", 1, [](TSynth& s, int32_t, double v) { s.Phaser().Lfo1.SetAmplitude(v); }},
    {"PhsModRAmp", 1, [](TSynth& s, int32_t, double v) { s.Phaser().Lfo2.SetAmplitude(v); }},
    {"PhsModLFrq", 1, [](TSynth& s, int32_t, double v) { s.Phaser().Lfo1.SetFrequency(v); }},
    {"PhsModRFrq", 1, [](TSynth& s, int32_t, double v) { s.Phaser().Lfo2.SetFrequency(v); }},
    Wet<TSynth::kDelay>("DlyWetGain"),
    Dry<TSynth::kDelay>("DlyDryGain"),
    Pan<TSynth::kDelay>("DlyPan"),
    Mix<TSynth::kDelay>("DlyMix"),
    {"DlyLR", 1, [](TSynth& s, int32_t, double v) { s.Delay().SetLeftToRight(static_cast<float>(v)); }},
    {"DlyRL", 1, [](TSynth& s, int32_t, double v) { s.Delay().SetRightToLeft(static_cast<float>(v)); }},
    {"DlyLFBK", 1, [](TSynth& s, int32_t, double v) { s.Delay().SetFeedbackLeft(static_cast<float>(v)); }},
    {"DlyRFBK", 1, [](TSynth& s, int32_t, double v) { s.Delay().SetFeedbackRight(static_cast<float>(v)); }},
    Wet<TSynth::kChorus>("ChrsGain"),
    Dry<TSynth::kChorus>("ChrsDry"),
    Pan<TSynth::kChorus>("ChrsPan"),
    Mix<TSynth::kChorus>("ChrsMix"),
    {"ChrsLFB", 1, [](TSynth& s, int32_t, double v) { s.Chorus().SetFeedbackLeft(static_cast<float>(v)); }},
    {"ChrsRFB", 1, [](TSynth& s, int32_t, double v) { s.Chorus().SetFeedbackRight(static_cast<float>(v)); }},
    {"ChrsLR", 1, [](TSynth& s, int32_t, double v) { s.Chorus().SetLeftToRight(static_cast<float>(v)); }},
    {"ChrsRL", 1, [](TSynth& s, int32_t, double v) { s.Chorus().SetRightToLeft(static_cast<float>(v)); }},
    {"ChrsMod1LAmp", 4, [](TSynth& s, int32_t i, double v) { s.Chorus().Lfo(i).SetAmplitude(v); }},
    {"ChrsMod1LFrq", 4, [](TSynth& s, int32_t i, double v) { s.Chorus().Lfo(i).SetFrequency(v); }},
    Wet<TSynth::kXFilter>("XFilterWetGain"),
    Dry<TSynth::kXFilter>("XFilterDryGain"),
    Pan<TSynth::kXFilter>("XFilterPan"),
    Mix<TSynth::kXFilter>("XFilter Wet/Dry"),
    Wet<TSynth::kEq>("EQ Wet Gain"),
    Dry<TSynth::kEq>("EQ Dry Gain"),
    Pan<TSynth::kEq>("EQ Pan"),
    Mix<TSynth::kEq>("EQ Mix"),
    {"EQ Left-Low", 1, [](TSynth& s, int32_t, double v) { s.Eq().EqLeft.SetLowGain(v); }},
    {"EQ Left-Mid", 1, [](TSynth& s, int32_t, double v) { s.Eq().EqLeft.SetMidGain(v); }},
    {"EQ Left-High", 1, [](TSynth& s, int32_t, double v) { s.Eq().EqLeft.SetHighGain(v); }},
    {"EQ Left-Frequency", 1, [](TSynth& s, int32_t, double v) { s.Eq().EqLeft.SetFrequency(v); }},
    {"EQ Left-Power", 1, [](TSynth& s, int32_t, double v) { s.Eq().EqLeft.SetQ(v); }},
    {"EQ Right-Low", 1, [](TSynth& s, int32_t, double v) { s.Eq().EqRight.SetLowGain(v); }},
    {"EQ Right-Mid", 1, [](TSynth& s, int32_t, double v) { s.Eq().EqRight.SetMidGain(v); }},
    {"EQ Right-High", 1, [](TSynth& s, int32_t, double v) { s.Eq().EqRight.SetHighGain(v); }},
    {"EQ Right-Frequency", 1, [](TSynth& s, int32_t, double v) { s.Eq().EqRight.SetFrequency(v); }},
    {"EQ Right-Power", 1, [](TSynth& s, int32_t, double v) { s.Eq().EqRight.SetQ(v); }},
    {"FXMod LFO1Frq", TSynth::kLfos, [](TSynth& s, int32_t i, double v) { s.Lfo(i).SetFrequency(v); }},
    {"FXMod LFO1Amp", TSynth::kLfos, [](TSynth& s, int32_t i, double v) { s.Lfo(i).SetAmplitude(v); }},
};

} // namespace

// The first call builds the table, once even with several threads, and it lives until the program
// ends, so the returned reference stays valid. If a row's name is unknown, the exception leaves
// this call and the next call tries the build again. Id must lie in 0..kGfxEngineParams - 1, as it
// is not checked here.
const TGfxParamEntry& GfxParamHandler(int32_t Id) {
    static const auto table = ByIdentifier<TGfxParamEntry>(kParamRows);
    return table[static_cast<std::size_t>(Id)];
}

const TGfxTargetEntry& GfxTargetHandler(int32_t Id) {
    // Kept apart from the settings table, so an identifier may have an entry in both, in one or in
    // neither. Without a target row the entry's handler is empty, and SetTarget then does nothing.
    static const auto table = ByIdentifier<TGfxTargetEntry>(kTargetRows);
    return table[static_cast<std::size_t>(Id)];
}
