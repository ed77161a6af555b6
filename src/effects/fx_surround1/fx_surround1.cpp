/*
 * Widens a stereo signal by altering the left channel alone. ParameterChanged passes the filter
 * knobs on to the filter pair; ProcessSamples filters the whole block into the output buffer and
 * then mixes that buffer with the untouched input in place.
 */
#include "effects/fx_surround1/fx_surround1.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"

namespace FXSurround1 {

namespace {

using U = TSynthCardEffect;

constexpr int32_t kKnobTop = 36;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 60, -200, 200, 35, 0, kDryHint, kKnob, kUnitPanel, kKnobTop, 52, "Dry", 0},
    {U::kWet, "Wet Out", 60, -200, 200, 65, 0, kWetHint, kKnob, kUnitPanel, kKnobTop, 8, "Wet", 0},
    {U::kFilterType, "Filter Type", 39, 0, 50, 0, 1, "Filter type", kChoiceField, kUnitPanel, 4, 70, "Flt",
     0x24},
    {U::kCutoff, "Cutoff", 49, 10, 16384, 4096, 1, kCutoffHint, kKnob, kUnitPanel, kKnobTop, 96, "C", 0},
    {U::kQ, "Q", 59, 1, 1000, 1, 1, kQHint, kKnob, kUnitPanel, kKnobTop, 140, "Q", 0},
    {U::kBandwidth, "Bandwidth", 59, 1, 1000, 1, 1, kBandwidthHint, kKnob, kUnitPanel, kKnobTop, 184, "B", 0},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXSurround1"));
    SetLevelParams(kDry, kWet);
    Filters.SetContext(Context);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

void TSynthCardEffect::ContextChanged() {
    TSynthCardDelay::ContextChanged();
    Filters.SetContext(Context);
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthCardDelay::ParameterChanged(Index);
    // The subtraction turns kFilterType into setting 0, kCutoff into 1 and so on, so these four
    // indices must stay adjacent and in the order of TFilterPair::TSetting.
    if (Index >= kFilterType && Index <= kBandwidth) {
        Filters.Set(static_cast<TFilterPair::TSetting>(Index - kFilterType), GetParamFloat(Index));
    }
}

void TSynthCardEffect::ProcessSamples() {
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t count = Context->StereoLength;
    const double right = Wet + Dry;
    // The right filter runs on so that its state follows the input; its part cancels.
    Filters.RunBlock(in, out, Context->BlockLength);
    for (int32_t k = 0; k < count; k += 2) {
        const double x = in[k];
        // Here out[k] still holds the filtered sample f. With Wet 0.65 and Dry 0.35, f = x gives
        // x, while f = 0 gives -0.3x: what the filter removes comes back inverted.
        out[k] = (2 * out[k] - x) * Wet + x * Dry;
        out[k + 1] = in[k + 1] * right;
    }
}

} // namespace FXSurround1

TDSPPLuginX* const* CreateFXSurround1() {
    return (new FXSurround1::TSynthCardEffect())->GetPluginHandle();
}
