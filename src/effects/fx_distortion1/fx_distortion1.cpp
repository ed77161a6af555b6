/*
 * Distorts by replacing samples beyond two thresholds with set values. ParameterChanged turns the
 * knob values into the gain and limits held by Clipper, and ProcessSamples runs each block through
 * RunResetClipper with these and the wet and dry levels.
 */
#include "effects/fx_distortion1/fx_distortion1.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"

namespace FXDistortion1 {

namespace {

using U = TSynthCardEffect;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 65, 0, kDryHint, kKnob, kUnitPanel, 32, 76, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, 32, 32, "Wet", 0},
    {U::kGain, "Gain", 46, 0, 512, 128, 0, "Amount of gain to apply to wet out during mixing", kKnob,
     kUnitPanel, 32, 120, "Gain", 0},
    {U::kMaxThreshold, "Max Threshold", 46, -512, 512, 32, 0,
     "Amplitudes which rise above this level will be reset", kKnob, kUnitPanel, 32, 184, "+Lim", 0},
    {U::kMaxReset, "Max Reset", 46, -512, 512, 64, 0,
     "Value to reset input signal to when amplitude exceeds Max Threshold", kKnob, kUnitPanel, 32, 228, "+To",
     0},
    {U::kMinThreshold, "Min Threshold", 46, -512, 512, -16, 0,
     "Amplitudes which fall below this value will be reset", kKnob, kUnitPanel, 32, 292, "-Lim", 0},
    {U::kMinReset, "Min Reset", 46, -512, 512, -32, 0,
     "Value to reset input signal to when amplitude is below Min threshold", kKnob, kUnitPanel, 32, 336,
     "-To", 0},
};

double Hundredth(float Value) {
    return Value * 0.01f;
}

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXDistortion1"));
    SetLevelParams(kDry, kWet);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    return {UnitPanel("Distortion", 80)};
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthcardFX::ParameterChanged(Index);
    const float value = GetParamFloat(Index);
    if (Index == kGain) {
        // A setting of 50 is unity gain; the default of 128 gives 2.56.
        Clipper.Gain = value * 0.01 * 2;
    } else if (Index >= kMaxThreshold && Index <= kMinReset) {
        // The four limit parameters are consecutive, so the difference, 0 to 3, names the limit.
        // By default a sample of 0.2 is amplified to 0.512, exceeds the upper threshold of 0.32
        // and becomes 0.64, before the wet level.
        Clipper.SetLimit(Index - kMaxThreshold, Hundredth(value));
    }
}

void TSynthCardEffect::ProcessSamples() {
    Processed = true;
    double* out = Outputs[0].Output->OutputBuffer.data();
    // RunResetClipper takes one function to apply before the clipping and one after it. This
    // effect has no filters, so both hand the value back unchanged.
    const auto same = [](int32_t, double Value) { return Value; };
    RunResetClipper(Clipper, Inputs[0].Input->SumBuffer.data(), out, Context->BlockLength, Wet, Dry, same,
                    same);
    // Comes last because it looks at the finished output block.
    IsSilent(out);
}

} // namespace FXDistortion1

TDSPPLuginX* const* CreateFXDistortion1() {
    return (new FXDistortion1::TSynthCardEffect())->GetPluginHandle();
}
