/*
 * Moves the signal between the two channels by turning each LFO output into a pair of gains that
 * add up to 1. ParameterChanged scales the amount and position knobs from 0..127 to 0..1, and
 * UpdateGains uses the result the next time it is called.
 */
#include "effects/fx_pan1/fx_pan1.h"

#include "effects/effect_family.h"

namespace FXPan1 {

namespace {

using U = TSynthCardEffect;

constexpr TUnitParam kParams[] = {
    {U::kWaveform, "Waveform", 12, 0, 127, 6, 0, "Waveform type of pan modulator LFO", kChoiceField,
     kUnitPanel, 4, 70, "Wave", 0x24},
    {U::kFreq, "Freq", 28, -128, 60, -14, 0, "Frequency of Pan modulator LFO in hertz", kKnob, kUnitPanel, 36,
     8, "Frq", 0},
    {U::kAmount, "Amt", 34, 0, 127, 10, 0, "Amplitude to apply to pan modulator LFO ", kKnob, kUnitPanel, 36,
     52, "Amt", 0},
    {U::kPosition, "Pos", 30, 0, 127, 64, 0, "Center position of pan modulator", kKnob, kUnitPanel, 36, 96,
     "Base", 0},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXPan1"));
    SetLfoParams(kWaveform, kFreq);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    return {UnitPanel("PanMod", 80)};
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TLfoUnit::ParameterChanged(Index);
    if (Index == kAmount) {
        Amount = GetParamFloat(kAmount) / 127.0;
        Lfo.SetAmplitude(Amount);
    } else if (Index == kPosition) {
        Centre = GetParamFloat(kPosition) / 127.0;
    }
}

void TSynthCardEffect::UpdateGains(double LfoOutput) {
    double x = Centre + LfoOutput;
    // A centre of 0.9 with an LFO output of 0.3 gives 1.2, which is held at 1: left 0, right 1.
    if (x > 1) {
        // The negated test also catches a NaN, which would fail x < 0 and reach both gains.
        x = 1;
    } else if (!(x >= 0)) {
        x = 0;
    }
    Left = 1 - x;
    Right = x;
}

} // namespace FXPan1

TDSPPLuginX* const* CreateFXPan1() {
    return (new FXPan1::TSynthCardEffect())->GetPluginHandle();
}
