/*
 * Bends each sample of a stereo signal through a waveshaper and blends it with the dry input. Left
 * and right have a shaper each, which always receive the same type and shape, so both channels are
 * treated alike. ParameterChanged configures the pair, and ProcessSamples sends the interleaved
 * samples through them one at a time by way of Run.
 */
#include "effects/fx_multi_shaper1/fx_multi_shaper1.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"
#include "platform/dsp_lock.h"

namespace FXMultiShaper1 {

namespace {

using U = TSynthCardEffect;

constexpr int32_t kKnobTop = 34;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 35, 0, kDryHint, kKnob, kUnitPanel, kKnobTop, 60, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, kKnobTop, 16, "Wet", 0},
    {U::kShapeType, "Shape Type", 38, 0, 50, 0, 0,
     "Determines the shape function that will be used to shape the signal.", kChoiceField, kUnitPanel,
     kKnobTop, 168, "Type", 0},
    {U::kShape, "Shape", 59, 0, 1024, 512, 1,
     "Shape factor between 0 and 1 , the meaning of this is variable depending upon the shape type", kKnob,
     kUnitPanel, kKnobTop, 104, "Amt", 0},
};

// The shaper is driven through its fields: Input must be set before ProcessSample, and Output read
// after it.
double Run(TDSPMultiShaper1& Shaper, double Value) {
    Shaper.Input = Value;
    Shaper.ProcessSample();
    return Shaper.Output;
}

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXMultiShaper1"));
    SetLevelParams(kDry, kWet);
    // Gives both shapers their context at construction; inside a constructor the call resolves to
    // this class's own version.
    ContextChanged();
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

void TSynthCardEffect::ContextChanged() {
    LeftShaper.SetContext(Context);
    RightShaper.SetContext(Context);
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthcardFX::ParameterChanged(Index);
    const double value = GetParamFloat(Index);
    if (Index == kShapeType) {
        // A new type replaces the shaper objects, which a block must not meet half-way.
        TDspLockGuard lock;
        LeftShaper.SetShaperType(value);
        RightShaper.SetShaperType(value);
    } else if (Index == kShape) {
        // Maps the knob's 0 to 1024 onto 0 to 1, so the default 512 becomes 0.5.
        LeftShaper.SetShape(value / 1024);
        RightShaper.SetShape(value / 1024);
    }
}

void TSynthCardEffect::ProcessSamples() {
    Processed = false;
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t count = Context->StereoLength;
    // StereoLength counts the samples of both channels, so k moves by a frame: even places are
    // left, odd ones right.
    for (int32_t k = 0; k < count; k += 2) {
        // With Wet 0.65 and Dry 0.35, an input of 0.4 shaped to 0.6 comes out as 0.39 + 0.14 =
        // 0.53.
        out[k] = Run(LeftShaper, in[k]) * Wet + in[k] * Dry;
        out[k + 1] = Run(RightShaper, in[k + 1]) * Wet + in[k + 1] * Dry;
    }
    // Takes the finished block, so it has to follow the loop.
    IsSilent(out);
}

} // namespace FXMultiShaper1

TDSPPLuginX* const* CreateFXMultiShaper1() {
    return (new FXMultiShaper1::TSynthCardEffect())->GetPluginHandle();
}
