/*
 * Shifts the pitch of a stereo block by running each channel through its own shifter and mixing
 * the result with the input. Parameter changes go to the base class first and are then passed on
 * to both shifters alike, so the channels stay tuned together. ProcessSamples takes the summed
 * input as interleaved left and right samples, and the levels Dry and Wet that it mixes with are
 * left to the base, which the constructor tells their rows.
 */
#include "effects/fx_dly_pitch_scale11/fx_dly_pitch_scale11.h"

#include "effects/effect_family.h"
#include "effects/unit_hints.h"

namespace FXDlyPitchScale11 {

namespace {

using U = TSynthCardEffect;
constexpr int32_t kTop = 34;

constexpr TUnitParam kParams[] = {
    {U::kDry, "Dry Out", 46, 0, 200, 65, 0, kDryHint, kKnob, kUnitPanel, kTop, 64, "Dry", 0},
    {U::kWet, "Wet Out", 46, 0, 200, 65, 0, kWetHint, kKnob, kUnitPanel, kTop, 16, "Wet", 0},
    {U::kCoarse, "Coarse tune", 46, -3600, 3600, 0, 0, "Number of semi-tones to adjust the input signal by",
     kKnob, kUnitPanel, kTop, 112, "Coarse", 0},
    {U::kFine, "Fine Tune", 26, -100, 100, 0, 0, "Number of cents to adjust the tuning by .", kKnob,
     kUnitPanel, kTop, 160, "Fine", 0},
    {U::kFrequency, "Frequency", 45, 7, 127, 10, 0, "Frequency of the delay tune modulator", kKnob,
     kUnitPanel, kTop, 208, "Speed", 0},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXDlyPitchScale11"));
    SetLevelParams(kDry, kWet);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

void TSynthCardEffect::ContextChanged() {
    for (TDSPPitchBend1& shifter : Shifters) {
        shifter.SetContext(Context);
    }
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TSynthcardFX::ParameterChanged(Index);
    const double value = GetParamFloat(Index);
    for (TDSPPitchBend1& shifter : Shifters) {
        if (Index == kCoarse) {
            // The coarse row counts hundredths: -3600 to 3600 reaches the shifter as -36 to 36,
            // and 150 as 1.5.
            shifter.SetCoarseTune(value * 0.01);
        } else if (Index == kFine) {
            shifter.SetFineTune(value * 0.01);
        } else if (Index == kFrequency) {
            shifter.SetFrequency(value);
        }
    }
}

void TSynthCardEffect::ProcessSamples() {
    const double* in = Inputs[0].Input->SumBuffer.data();
    double* out = Outputs[0].Output->OutputBuffer.data();
    const int32_t frames = Context->BlockLength;
    for (int32_t i = 0; i < frames; ++i) {
        // Both shifters tick once a frame, even with Wet at 0, so they keep following the input
        // while only the dry part is heard.
        const double left = Shifters[0].Tick(in[2 * i]);
        const double right = Shifters[1].Tick(in[2 * i + 1]);
        out[2 * i] = Dry * in[2 * i] + Wet * left;
        out[2 * i + 1] = Dry * in[2 * i + 1] + Wet * right;
    }
    Processed = true;
}

} // namespace FXDlyPitchScale11

TDSPPLuginX* const* CreateFXDlyPitchScale11() {
    return (new FXDlyPitchScale11::TSynthCardEffect())->GetPluginHandle();
}
