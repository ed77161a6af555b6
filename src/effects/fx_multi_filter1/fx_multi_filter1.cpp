/*
 * Runs a stereo block through a pair of filters and blends the result with the unfiltered input.
 * Parameter changes go straight into Filters, while the base keeps Dry and Wet; ProcessSamples
 * filters the whole block into the output buffer first and then mixes in place.
 */
#include "effects/fx_multi_filter1/fx_multi_filter1.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"

namespace FXMultiFilter1 {

namespace {

using U = TSynthCardEffect;

constexpr int32_t kKnobTop = 26;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 35, 0, kDryHint, kKnob, kUnitPanel, kKnobTop, 348, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, kKnobTop, 302, "Wet", 0},
    {U::kFilterType, "Filter Type", 39, 0, 50, 0, 1, "Filter type", kChoiceField, kUnitPanel, 24, 66,
     "Filter Type", 0x22},
    {U::kCutoff, "Cutoff", 49, 10, 16384, 4096, 1, kCutoffHint, kKnob, kUnitPanel, kKnobTop, 144, "C", 0},
    {U::kQ, "Q", 59, 1, 1000, 1, 1, kQHint, kKnob, kUnitPanel, kKnobTop, 190, "Q", 0},
    {U::kBandwidth, "Bandwidth", 59, 1, 1000, 1, 1, kBandwidthHint, kKnob, kUnitPanel, kKnobTop, 236, "B", 0},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXMultiFilter1"));
    SetLevelParams(kDry, kWet);
    // ContextChanged passes on later contexts; this call supplies the first one.
    Filters.SetContext(Context);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthcardFX::ParameterChanged(Index);
    if (Index >= kFilterType && Index <= kBandwidth) {
        // The offset serves as the setting number, so the enum from kFilterType to kBandwidth must
        // keep the order of TSetting. For example kQ is 14 and kFilterType 12, which gives setting
        // 2.
        Filters.Set(static_cast<TFilterPair::TSetting>(Index - kFilterType), GetParamFloat(Index));
    }
}

void TSynthCardEffect::ProcessSamples() {
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t count = Context->StereoLength;
    Filters.RunBlock(in, out, Context->BlockLength);
    for (int32_t k = 0; k < count; ++k) {
        // Here out still holds the filtered signal and in must still hold the dry one, so the two
        // buffers must be distinct.
        out[k] = out[k] * Wet + in[k] * Dry;
    }
    Processed = true;
}

} // namespace FXMultiFilter1

TDSPPLuginX* const* CreateFXMultiFilter1() {
    return (new FXMultiFilter1::TSynthCardEffect())->GetPluginHandle();
}
