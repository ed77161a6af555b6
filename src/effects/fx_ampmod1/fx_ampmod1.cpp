/*
 * Scales both channels by one gain; ParameterChanged turns the knob values into the LFO's
 * amplitude and the base level that UpdateGains adds up.
 */
#include "effects/fx_ampmod1/fx_ampmod1.h"

#include "effects/effect_family.h"

namespace FXAmpMod1 {

namespace {

using U = TSynthCardEffect;

constexpr TUnitParam kParams[] = {
    {U::kLfoAmplitude, "LFO Amplitude", 46, 0, 1000, 100, 0, "Amplitude of the amplitude modulator LFO",
     kKnob, kUnitPanel, 36, 52, "Amt", 0},
    {U::kFreq, "Freq", 28, -128, 60, -14, 0, "Frequency of amplitude modulator LFO", kKnob, kUnitPanel, 36, 8,
     "Frq", 0},
    {U::kBase, "Base", 46, 0, 500, 100, 0, "Amplitude modulation center position.", kKnob, kUnitPanel, 36, 96,
     "Base", 0},
    {U::kWaveform, "Waveform", 12, 0, 127, 6, 0, "Waveform type of amplitude modulator LFO", kChoiceField,
     kUnitPanel, 4, 70, "Wave", 0x24},
};

} // namespace

TSynthCardEffect::TSynthCardEffect() {
    ApplyIdentity(EffectUnit("FXAmpMod1"));
    // Waveform and frequency are handed to TLfoUnit by number, so ParameterChanged below has only
    // the amplitude and the base to handle.
    SetLfoParams(kWaveform, kFreq);
}

std::span<const TUnitParam> TSynthCardEffect::UnitParams() const {
    return kParams;
}

std::vector<TUnitPanel> TSynthCardEffect::EditorPanels() const {
    return {UnitPanel("AmpMod", 80)};
}

void TSynthCardEffect::ParameterChanged(int32_t Index) {
    TLfoUnit::ParameterChanged(Index);
    if (Index == kLfoAmplitude) {
        // Knob values count hundredths: the default 100 gives 1.0. With the base at its default
        // 1.0 too, an LFO output of -1 takes the gain to 0.
        Lfo.SetAmplitude(GetParamFloat(kLfoAmplitude) * 0.01);
    } else if (Index == kBase) {
        Base = GetParamFloat(kBase) * 0.01;
    }
}

} // namespace FXAmpMod1

TDSPPLuginX* const* CreateFXAmpMod1() {
    return (new FXAmpMod1::TSynthCardEffect())->GetPluginHandle();
}
