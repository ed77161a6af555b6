/*
 * Feeds a stereo block through an optional filter and then through one small reverb per channel.
 * Most knobs act at once in ParameterChanged, but the stored size and the filter type only raise
 * flags, which UpdateBuffers takes up at the start of the next block. ProcessSamples uses the
 * output buffer as scratch space for the filtered signal and replaces it sample by sample with the
 * final mix.
 */
#include "effects/fx_xsreverb1/fx_xsreverb1.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"

namespace FXXSReverb1 {

namespace {

using U = TSynthCardEffect;
constexpr int32_t kTop = 36;
constexpr int32_t kFilter = U::kFilterPanel;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 35, 0, kDryHint, kKnob, kUnitPanel, kTop, 96, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, kTop, 52, "Wet", 0},
    {U::kSize, "Size", 8, -127, 127, 12, 0, "Adjust to create reverbs of different sizes", kKnob, kUnitPanel,
     kTop, 140, "Size", 0},
    {U::kReserved, "Reserved", 8, 1, 300, 100, 0, "Do Not Use", kNoControl, kUnitPanel, 0, 0, "", 0},
    {U::kFeedback, "Feedback", 60, -127, 127, 64, 0, kFeedbackHint, kKnob, kUnitPanel, kTop, 8, "Fbk", 0},
    {U::kAbsorb, "Absorb", 8, 10, 22000, 2000, 0, "How much of the sound to absorb", kKnob, kUnitPanel, kTop,
     184, "Absorb", 0},
    {U::kFilterOn, "Filter On/Off", 11, 0, 1, 1, 0, "On/OFF", kChoiceField, kFilter, 24, 66, "Filter Power",
     34},
    {U::kFilterType, "Filter Type", 39, 0, 50, 0, 0, "Filter type", kChoiceField, kFilter, 48, 66,
     "Filter Type", 34},
    {U::kCutoff, "Cutoff", 49, 10, 16384, 4096, 0, kCutoffHintSpaced, kKnob, kFilter, 26, 144, "C", 0},
    {U::kQ, "Q", 59, 1, 1000, 1, 0, kQHint, kKnob, kFilter, 26, 190, "Q", 0},
    {U::kBandwidth, "Bandwidth", 59, 1, 1000, 1, 0, kBandwidthHint, kKnob, kFilter, 26, 236, "B", 0},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXXSReverb1"));
    SetLevelParams(kDry, kWet);
    // The filters and both reverbs get the context here and again in ContextChanged; a member
    // added to this unit that depends on it needs both places.
    Filters.SetContext(Context);
    for (TDSPXSReverb1& reverb : Reverbs) {
        reverb.SetContext(Context);
    }
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

// The pre-filter's panel at the unit panel's right, 2 pixels inside its edge.
std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    const TUnitPanel unit = UnitPanel("XSReverb", 80);
    return {unit, {"Filter", kUnitPanel, unit.Width - 278, 2, 276, 76}};
}

void TSynthCardEffect::ContextChanged() {
    TSynthcardReverb::ContextChanged();
    Filters.SetContext(Context);
    for (TDSPXSReverb1& reverb : Reverbs) {
        reverb.SetContext(Context);
    }
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthcardReverb::ParameterChanged(Index);
    const double value = GetParamFloat(Index);
    switch (Index) {
    case kSize:
        for (TDSPXSReverb1& reverb : Reverbs) {
            // Scales the knob to -1 to 1; the default of 12 gives about 0.094.
            reverb.SetDiffusion(value / 127);
        }
        break;
    case kReserved:
        // Only flagged here, so several changes between two blocks lead to a single SetSize with
        // the latest value.
        SizeChanged = true;
        break;
    case kFeedback:
        Feedback = value / 127;
        for (TDSPXSReverb1& reverb : Reverbs) {
            reverb.SetFeedback(Feedback);
        }
        break;
    case kAbsorb:
        for (TDSPXSReverb1& reverb : Reverbs) {
            reverb.SetCutoff(value);
        }
        break;
    case kFilterOn:
        // While this is off the filters are not run at all, so their state does not follow the
        // input.
        FilterOn = value > 0;
        break;
    case kFilterType:
        TypeChanged = true;
        break;
    case kCutoff:
        Filters.Set(TFilterPair::kCutoff, value);
        break;
    case kQ:
        Filters.Set(TFilterPair::kQ, value);
        break;
    case kBandwidth:
        Filters.Set(TFilterPair::kBandwidth, value);
        break;
    default:
        break;
    }
}

void TSynthCardEffect::UpdateBuffers() {
    // UpdateLength raises this flag; with no lines to size, clearing it is all the answer it
    // needs.
    ResizePending = false;
    if (SizeChanged) {
        // The flag is cleared and the parameter read back now, so the value used is the current
        // one, not the one that raised the flag.
        SizeChanged = false;
        for (TDSPXSReverb1& reverb : Reverbs) {
            reverb.SetSize(GetParamFloat(kReserved));
        }
    }
    if (TypeChanged) {
        TypeChanged = false;
        Filters.Set(TFilterPair::kType, GetParamFloat(kFilterType));
    }
}

// The pre-filter runs over the whole block first, into the output block, and each channel's
// reverb then runs over it alone: the channels share nothing, and a run of one filter or one
// reverb at a time calls each member directly.
void TSynthCardEffect::ProcessSamples() {
    // Comes first so that the whole block runs with one size and one filter type.
    UpdateBuffers();
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t frames = Context->BlockLength;
    const double* source = in;
    if (FilterOn) {
        Filters.RunBlock(in, out, frames);
        // From here source and out are the same buffer, while in keeps the unfiltered signal for
        // the dry part.
        source = out;
    }
    const double wet = Wet;
    const double dry = Dry;
    for (int32_t c = 0; c < 2; ++c) {
        TDSPXSReverb1& reverb = Reverbs[static_cast<std::size_t>(c)];
        // Each channel touches only its own interleaved slots, so the left pass leaves the right
        // channel's filtered samples intact for the second pass.
        for (int32_t k = c; k < 2 * frames; k += 2) {
            reverb.Input = source[k];
            reverb.TDSPXSReverb1::ProcessSample();
            // Overwrites the slot that source[k] was read from, which is why the reverb's input
            // has to be taken before this line.
            out[k] = reverb.Output * wet + in[k] * dry;
        }
    }
}

} // namespace FXXSReverb1

TDSPPLuginX* const* CreateFXXSReverb1() {
    return (new FXXSReverb1::TSynthCardEffect())->GetPluginHandle();
}
